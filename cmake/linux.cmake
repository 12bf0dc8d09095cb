# The Linux build (preset linux, clang): the fuzzers of the routines that
# read bytes the system or a caller controls, and the pieces that let a Linux
# JVM call the DLL running under Wine. The DLL and its tests come from the
# Windows presets.
set(VANTRELL_ARCH linux)
set(VANTRELL_TEST_SUFFIX ".linux")
get_filename_component(VANTRELL_BUILDS_DIR ${CMAKE_BINARY_DIR} DIRECTORY)
enable_testing()
include(cmake/suite.cmake)
include(cmake/java.cmake)
foreach(part test-hosts/jni-codec fuzz test-hosts/jvm-bridge java examples)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${part}/CMakeLists.txt)
        add_subdirectory(${part})
    endif()
endforeach()
# The generator's output against its expected files (tests/generator/check.cmake).
add_test(NAME generator.ExpectedOutput${VANTRELL_TEST_SUFFIX}
    COMMAND ${CMAKE_COMMAND} -DSCRATCH=${CMAKE_BINARY_DIR}/generator-check -P ${CMAKE_SOURCE_DIR}/tests/generator/check.cmake)
