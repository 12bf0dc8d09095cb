# The transfer tests run with a second volume and a recycle bin of their
# own, made by a ctest fixture (places.sh):
# - drive T: of the build's Wine prefix on a folder of /dev/shm (a tmpfs,
#   another Linux filesystem than the prefix's C:), for moves across volumes;
# - XDG_DATA_HOME, an existing folder of the build, where Wine's shell keeps
#   the recycle bin (without one that exists it deletes for good).
string(MD5 _transfer_id "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_transfer_id}" 0 12 _transfer_id)
set(_transfer_places_args ${CMAKE_BINARY_DIR} t /dev/shm/vantrell-transfer-${_transfer_id}
    ${CMAKE_BINARY_DIR}/transfer-data)
add_test(NAME transfer_places_setup${VANTRELL_TEST_SUFFIX} COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/places.sh setup ${_transfer_places_args})
set_tests_properties(transfer_places_setup${VANTRELL_TEST_SUFFIX} PROPERTIES
    FIXTURES_SETUP transfer_places${VANTRELL_TEST_SUFFIX} FIXTURES_REQUIRED wine)
add_test(NAME transfer_places_cleanup${VANTRELL_TEST_SUFFIX} COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/places.sh cleanup ${_transfer_places_args})
set_tests_properties(transfer_places_cleanup${VANTRELL_TEST_SUFFIX} PROPERTIES
    FIXTURES_CLEANUP transfer_places${VANTRELL_TEST_SUFFIX})

# Properties whose values are lists do not survive gtest_discover_tests'
# PROPERTIES, so they are set from a ctest script that runs after the one
# that adds the discovered tests (${target}_TESTS lists them).
set(_transfer_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_places.cmake)
file(WRITE ${_transfer_script} "if(${target}_TESTS)
  set_tests_properties(\${${target}_TESTS} PROPERTIES
    FIXTURES_REQUIRED \"wine;transfer_places${VANTRELL_TEST_SUFFIX}\"
    ENVIRONMENT \"XDG_DATA_HOME=${CMAKE_BINARY_DIR}/transfer-data;VANTRELL_TEST_OTHER_VOLUME=T:\")
endif()
")
cmake_language(DEFER CALL set_property DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_transfer_script})
