# A build made by a preset lives in build/<preset>; build/CTestTestfile.cmake
# makes `ctest --test-dir build` run the tests of every build in one
# run (a build not made yet is left out).
get_filename_component(VANTRELL_BUILDS_DIR ${CMAKE_BINARY_DIR} DIRECTORY)
if(VANTRELL_BUILDS_DIR STREQUAL "${CMAKE_SOURCE_DIR}/build")
    file(WRITE ${VANTRELL_BUILDS_DIR}/CTestTestfile.cmake.new
        "# Written by cmake/suite.cmake: the tests of the 32- and the 64-bit builds (gcc and clang) and of the Linux side.\nsubdirs(win32 win64 clang-win32 clang-win64 linux)\n")
    configure_file(${VANTRELL_BUILDS_DIR}/CTestTestfile.cmake.new ${VANTRELL_BUILDS_DIR}/CTestTestfile.cmake COPYONLY)
    file(REMOVE ${VANTRELL_BUILDS_DIR}/CTestTestfile.cmake.new)
endif()
