# The one list of warnings, for every target of every preset (the library,
# the host, the JVM bridge, the tool, the tests, the benchmarks, the
# fuzzers), with what only one compiler has. A developer build warns; with
# -DVANTRELL_WERROR=ON (scripts/test.sh, so CI) any warning fails the build.
option(VANTRELL_WERROR "Turn every warning into an error (CI)" OFF)

# -Wconversion without -Wsign-conversion: a conversion that can lose a value
# (a 64-bit size, pointer or handle into 32 bits, a floating value into an
# integer) is a fault here; a sign change between types of one width (DWORD,
# LONG, UINT, jint, HRESULT), which Win32 and JNI mix by design, is not.
set(VANTRELL_WARNINGS
    -Wall -Wextra -Wno-unused-parameter
    -Wshadow
    -Wconversion -Wno-sign-conversion
    -Wformat=2
    -Wcast-qual
    -Wundef
    -Woverloaded-virtual -Wsuggest-override
    -Wnull-dereference
    -Wpointer-arith)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND VANTRELL_WARNINGS -Wduplicated-cond -Wduplicated-branches -Wlogical-op)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND VANTRELL_WARNINGS -Wshadow-all -Wimplicit-fallthrough -Wloop-analysis -Wstring-conversion
        -Wunreachable-code-aggressive -Wunused-exception-parameter)
endif()
if(VANTRELL_WERROR)
    list(APPEND VANTRELL_WARNINGS -Werror)
endif()
