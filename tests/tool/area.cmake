# The tool's tests run vantrell.exe as a child process.
add_dependencies(${target} vantrell_tool)
# The Wine wrapper itself, driven from the Linux side as ctest and scripts use it.
add_test(NAME tool.WineRun${VANTRELL_TEST_SUFFIX}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_run_test.sh ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:vantrell_tool>)
set_tests_properties(tool.WineRun${VANTRELL_TEST_SUFFIX} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
    ENVIRONMENT LATE_START=$<TARGET_FILE:vantrell_late_start>)
# The wrapper's server start and end: it stops the build's Wine, so no other
# test runs beside it. The wrapper is one script in every build: the gcc
# builds' 32- and 64-bit tools drive it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_test(NAME tool.WineServer${VANTRELL_TEST_SUFFIX}
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_run_test.sh ${CMAKE_BINARY_DIR}/wine-run
            $<TARGET_FILE:vantrell_tool> --server)
    set_tests_properties(tool.WineServer${VANTRELL_TEST_SUFFIX} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
        RUN_SERIAL TRUE)
endif()
# trash under Wine where HOME decides the trash folder: only the Linux side can set it.
add_test(NAME tool.TrashUnderWineHome${VANTRELL_TEST_SUFFIX}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/trash_home_test.sh ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:vantrell_tool>)
set_tests_properties(tool.TrashUnderWineHome${VANTRELL_TEST_SUFFIX} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
# Ctrl-C, a second file system and names only Linux can make: from the Linux side.
add_test(NAME tool.InterruptsAndFileSystems${VANTRELL_TEST_SUFFIX}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/interrupt_test.sh ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:vantrell_tool>)
set_tests_properties(tool.InterruptsAndFileSystems${VANTRELL_TEST_SUFFIX} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
# Names and files that only Linux makes (case twins, pipes, long names, links), through the wrapper.
add_test(NAME tool.NamesOnlyLinuxMakes${VANTRELL_TEST_SUFFIX}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/names_test.sh ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:vantrell_tool>)
set_tests_properties(tool.NamesOnlyLinuxMakes${VANTRELL_TEST_SUFFIX} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
# A program that answers Ctrl-C late, announcing it as the tool does.
add_executable(vantrell_late_start ${CMAKE_CURRENT_LIST_DIR}/late_start/late_start.cpp
    ${CMAKE_SOURCE_DIR}/tool/started_mark.cpp)
target_include_directories(vantrell_late_start PRIVATE ${CMAKE_SOURCE_DIR}/tool)
target_compile_options(vantrell_late_start PRIVATE ${VANTRELL_WARNINGS})
target_link_options(vantrell_late_start PRIVATE -municode -static)
add_dependencies(${target} vantrell_late_start)
