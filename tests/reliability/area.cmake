# The recycle bin of these tests is a folder of the build's own: without an
# existing data folder Wine's shell deletes for good instead.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/reliability-data)
set(AREA_TEST_PROPERTIES ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/reliability-data")
# The JNI calls recorded per scenario (call_log.h).
target_compile_definitions(${target} PRIVATE VANTRELL_CALL_LOG_DIR="Z:${CMAKE_CURRENT_LIST_DIR}/call_logs")

# The round trip through names made from the Linux side: a fixture makes
# the folder (hostile_names.sh) before the Windows program runs, and the
# test finds it through VANTRELL_TEST_HOSTILE_NAMES (a Linux path; Wine's
# Z: is the Linux root). The discovered RoundTrip case skips without it.
set(_hostile_names ${CMAKE_BINARY_DIR}/hostile-names)
add_test(NAME reliability_hostile_names_setup${VANTRELL_TEST_SUFFIX}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/hostile_names.sh setup ${_hostile_names})
set_tests_properties(reliability_hostile_names_setup${VANTRELL_TEST_SUFFIX} PROPERTIES
    FIXTURES_SETUP hostile_names${VANTRELL_TEST_SUFFIX})
add_test(NAME reliability_hostile_names_cleanup${VANTRELL_TEST_SUFFIX}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/hostile_names.sh cleanup ${_hostile_names})
set_tests_properties(reliability_hostile_names_cleanup${VANTRELL_TEST_SUFFIX} PROPERTIES
    FIXTURES_CLEANUP hostile_names${VANTRELL_TEST_SUFFIX})
add_test(NAME reliability.RoundTrip.LinuxMadeNames${VANTRELL_TEST_SUFFIX}
    COMMAND ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:${target}> --gtest_filter=RoundTrip.*)
set_tests_properties(reliability.RoundTrip.LinuxMadeNames${VANTRELL_TEST_SUFFIX} PROPERTIES
    ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/reliability-data;VANTRELL_TEST_HOSTILE_NAMES=${_hostile_names}"
    FIXTURES_REQUIRED "wine;hostile_names${VANTRELL_TEST_SUFFIX}"
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test" TIMEOUT 120)
