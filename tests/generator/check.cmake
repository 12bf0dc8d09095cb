# The generator's output, locked: runs cmake/natives.cmake,
# cmake/java_side.cmake and cmake/contract.cmake on the sample tables beside
# this script into a scratch folder and compares every file made with its
# copy in expected/ (named as made, ".expected" added, so that no tool takes
# the copies for sources); then reads each row of bad_rows.table and expects
# its refusal.
#   cmake -DSCRATCH=<folder> -P tests/generator/check.cmake
# With VANTRELL_RECORD_GENERATOR_OUTPUT=1 in the environment it writes
# expected/ from what the generator makes now (after a change to the
# generator that is meant: review the difference before committing it).
# (-DREAD_NATIVES=<table> or -DREAD_JAVA_SIDE=<table> only reads a table:
# the child process of a bad row.)
cmake_minimum_required(VERSION 3.25)
set(samples ${CMAKE_CURRENT_LIST_DIR})
set(expected ${samples}/expected)
include(${samples}/../../cmake/natives.cmake)
include(${samples}/../../cmake/java_side.cmake)
include(${samples}/../../cmake/contract.cmake)
if(READ_NATIVES)
    vantrell_read_natives(${READ_NATIVES})
    return()
elseif(READ_JAVA_SIDE)
    vantrell_read_java_side(${READ_JAVA_SIDE})
    return()
endif()
if(NOT SCRATCH)
    message(FATAL_ERROR "usage: cmake -DSCRATCH=<folder> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

file(REMOVE_RECURSE ${SCRATCH})
set(CMAKE_SIZEOF_VOID_P 8)
vantrell_generate_natives(${samples}/natives.table ${SCRATCH})
vantrell_generate_typed_natives(${samples}/natives.table ${SCRATCH})
vantrell_generate_java_side(${samples}/java_side.table ${SCRATCH})
vantrell_generate_java_side_check(${samples}/java_side.table ${SCRATCH}/JavaSideCheck.java)
vantrell_generate_contract(${samples}/java_side.table ${SCRATCH}/contract.md ${SCRATCH}/application-sources)
# The 32-bit exports, the one artefact that differs by architecture.
vantrell_read_natives(${samples}/natives.table)
vantrell_natives_def(def32 4)
file(WRITE ${SCRATCH}/vantrell-x86.def "${def32}")
file(GLOB_RECURSE stale ${SCRATCH}/*.new)
file(REMOVE ${stale})

file(GLOB_RECURSE made RELATIVE ${SCRATCH} ${SCRATCH}/*)
if("$ENV{VANTRELL_RECORD_GENERATOR_OUTPUT}" STREQUAL "1")
    file(REMOVE_RECURSE ${expected})
    foreach(name IN LISTS made)
        configure_file(${SCRATCH}/${name} ${expected}/${name}.expected COPYONLY)
    endforeach()
    message(STATUS "recorded ${expected}")
    return()
endif()

file(GLOB_RECURSE kept RELATIVE ${expected} ${expected}/*.expected)
list(TRANSFORM kept REPLACE "\\.expected$" "")
list(SORT made)
list(SORT kept)
if(NOT made STREQUAL kept)
    message(FATAL_ERROR "the generator makes [${made}], expected/ holds [${kept}] "
        "(VANTRELL_RECORD_GENERATOR_OUTPUT=1 records them)")
endif()
set(differing "")
foreach(name IN LISTS made)
    file(READ ${SCRATCH}/${name} now)
    file(READ ${expected}/${name}.expected before)
    if(NOT now STREQUAL before)
        list(APPEND differing ${name})
        execute_process(COMMAND diff -u ${expected}/${name}.expected ${SCRATCH}/${name})
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "the generator's output differs from expected/ in: ${differing} "
        "(VANTRELL_RECORD_GENERATOR_OUTPUT=1 records it, for a change that is meant)")
endif()
list(LENGTH made count)
message(STATUS "${count} generated files as expected")

# Every bad row, the only row of its table, fails the reading with the
# message that names its fault.
vantrell_read_rows(bad ${samples}/bad_rows.table)
vantrell_indexes(cases ${bad_count})
set(accepted "")
foreach(i IN LISTS cases)
    if(NOT bad_${i} MATCHES "^([a-z_]+) \\| (.*) \\| (.*)$")
        message(FATAL_ERROR "bad_rows.table: not 'table | row | message': ${bad_${i}}")
    endif()
    set(row "${CMAKE_MATCH_2}")
    set(message "${CMAKE_MATCH_3}")
    set(read -DREAD_NATIVES=${SCRATCH}/bad-${i}.table)
    if(CMAKE_MATCH_1 STREQUAL "java_side")
        set(read -DREAD_JAVA_SIDE=${SCRATCH}/bad-${i}.table)
    endif()
    file(WRITE ${SCRATCH}/bad-${i}.table "${row}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} ${read} -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE failed ERROR_VARIABLE said OUTPUT_QUIET)
    string(REGEX REPLACE "[ \t\r\n]+" " " said "${said}")
    string(FIND "${said}" "${message}" found)
    if(NOT failed OR found EQUAL -1)
        list(APPEND accepted ${i})
        message("bad row ${i} (${row}): expected a failure saying \"${message}\", got: ${said}")
    endif()
endforeach()
if(accepted)
    message(FATAL_ERROR "bad rows not refused as expected: ${accepted}")
endif()
message(STATUS "${bad_count} bad rows refused")
