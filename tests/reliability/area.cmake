# The recycle bin of these tests is a folder of the build's own: without an
# existing data folder Wine's shell deletes for good instead.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/reliability-data)
set(AREA_TEST_PROPERTIES ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/reliability-data")
# The JNI calls recorded per scenario (call_log.h).
target_compile_definitions(${target} PRIVATE VANTRELL_CALL_LOG_DIR="Z:${CMAKE_CURRENT_LIST_DIR}/call_logs")
