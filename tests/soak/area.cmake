# The soak calls every native many times in one process; each test case is
# a ctest entry of its own, given more time than the default.
set(AREA_TEST_PROPERTIES TIMEOUT 300)
