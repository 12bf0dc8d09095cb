# The soak calls every native many times in one process; each test case is
# a ctest entry of its own, given more time than the default (the longest
# takes about 80 s alone here, and up to 300 s on two busy cores). The recycle
# bin is a folder of the build's own (without one, Wine deletes for good).
set(_soak_data ${CMAKE_BINARY_DIR}/soak-data)
file(MAKE_DIRECTORY ${_soak_data})
set(AREA_TEST_PROPERTIES TIMEOUT 900 ENVIRONMENT "XDG_DATA_HOME=${_soak_data}")
