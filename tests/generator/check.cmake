# The generator's output, locked: runs cmake/natives.cmake and
# cmake/java_side.cmake on the sample tables beside this script into a
# scratch folder and compares every file made with its copy in expected/.
#   cmake -DSCRATCH=<folder> -P tests/generator/check.cmake
# With VANTRELL_RECORD_GENERATOR_OUTPUT=1 in the environment it writes
# expected/ from what the generator makes now (after a change to the
# generator that is meant: review the difference before committing it).
cmake_minimum_required(VERSION 3.25)
if(NOT SCRATCH)
    message(FATAL_ERROR "usage: cmake -DSCRATCH=<folder> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
set(samples ${CMAKE_CURRENT_LIST_DIR})
set(expected ${samples}/expected)
include(${samples}/../../cmake/natives.cmake)
include(${samples}/../../cmake/java_side.cmake)

file(REMOVE_RECURSE ${SCRATCH})
set(CMAKE_SIZEOF_VOID_P 8)
vantrell_generate_natives(${samples}/natives.table ${SCRATCH})
vantrell_generate_typed_natives(${samples}/natives.table ${SCRATCH})
vantrell_generate_java_side(${samples}/java_side.table ${SCRATCH})
vantrell_generate_java_side_check(${samples}/java_side.table ${SCRATCH}/JavaSideCheck.java)
# The 32-bit exports, the one artefact that differs by architecture.
vantrell_read_natives(${samples}/natives.table)
vantrell_natives_def(def32 4)
file(WRITE ${SCRATCH}/vantrell-x86.def "${def32}")
file(GLOB stale ${SCRATCH}/*.new)
file(REMOVE ${stale})

file(GLOB made RELATIVE ${SCRATCH} ${SCRATCH}/*)
if("$ENV{VANTRELL_RECORD_GENERATOR_OUTPUT}" STREQUAL "1")
    file(REMOVE_RECURSE ${expected})
    file(COPY ${SCRATCH}/ DESTINATION ${expected})
    message(STATUS "recorded ${expected}")
    return()
endif()

file(GLOB kept RELATIVE ${expected} ${expected}/*)
list(SORT made)
list(SORT kept)
if(NOT made STREQUAL kept)
    message(FATAL_ERROR "the generator makes [${made}], expected/ holds [${kept}] "
        "(VANTRELL_RECORD_GENERATOR_OUTPUT=1 records them)")
endif()
set(differing "")
foreach(name IN LISTS made)
    file(READ ${SCRATCH}/${name} now)
    file(READ ${expected}/${name} before)
    if(NOT now STREQUAL before)
        list(APPEND differing ${name})
        execute_process(COMMAND diff -u ${expected}/${name} ${SCRATCH}/${name})
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "the generator's output differs from expected/ in: ${differing} "
        "(VANTRELL_RECORD_GENERATOR_OUTPUT=1 records it, for a change that is meant)")
endif()
list(LENGTH made count)
message(STATUS "${count} generated files as expected")
