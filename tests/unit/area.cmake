# System texts that are not plain ASCII: Wine translates them by the Linux
# locale it runs under (Japanese gives non-ASCII texts for the codes used).
# The run must pass, not skip.
foreach(locale ja_JP)
    add_test(NAME unit.Raise.NonAsciiSystemTexts.${locale}${VANTRELL_TEST_SUFFIX}
        COMMAND ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:${target}>
                --gtest_filter=Raise.NonAsciiSystemTextsReachJavaIntact)
    set_tests_properties(unit.Raise.NonAsciiSystemTexts.${locale}${VANTRELL_TEST_SUFFIX} PROPERTIES
        ENVIRONMENT "LANG=${locale}.UTF-8;LC_ALL=${locale}.UTF-8"
        PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test"
        FIXTURES_REQUIRED wine TIMEOUT 120)
endforeach()
