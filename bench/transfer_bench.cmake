# The copy benchmark drives the same stand-in copy engine as the tests
# (Wine's own never calls the progress routine).
target_sources(${bench_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/copy_engine_stand_in.cpp)
target_include_directories(${bench_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
