# What both clang toolchain files share; they set TOOLCHAIN_PREFIX first.
# Debian's clang cross-compiles for the mingw-w64 targets with the mingw-w64
# headers and libraries and the posix-thread libstdc++ and winpthread of the
# gcc cross packages, the same ones the gcc presets use. Clang does not find
# that libstdc++ by itself (its folder is named <version>-posix), so its
# folders are given here.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${TOOLCHAIN_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${TOOLCHAIN_PREFIX})
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_OBJDUMP ${TOOLCHAIN_PREFIX}-objdump)

file(GLOB _vantrell_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${TOOLCHAIN_PREFIX}/*-posix)
list(SORT _vantrell_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET _vantrell_gcc_dirs 0 VANTRELL_GCC_POSIX_DIR)
if(NOT IS_DIRECTORY "${VANTRELL_GCC_POSIX_DIR}/include/c++")
    message(FATAL_ERROR "no posix-thread libstdc++ of ${TOOLCHAIN_PREFIX}: install g++-mingw-w64 (scripts/setup.sh)")
endif()
set(_vantrell_libstdcxx "${VANTRELL_GCC_POSIX_DIR}/include/c++")
# Thread-local variables as gcc makes them (emulated): libstdc++ was built so.
set(CMAKE_C_FLAGS_INIT "-femulated-tls")
set(CMAKE_CXX_FLAGS_INIT "-femulated-tls -stdlib++-isystem ${_vantrell_libstdcxx} -stdlib++-isystem ${_vantrell_libstdcxx}/${TOOLCHAIN_PREFIX} -stdlib++-isystem ${_vantrell_libstdcxx}/backward")
# Linked as g++-posix links: its libstdc++ and libgcc, its crtbegin.o (-B;
# the one of mingw-w64 registers no unwind tables, so a 32-bit program could
# not catch an exception), winpthread where it puts it (-pthread).
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-B${VANTRELL_GCC_POSIX_DIR} -L${VANTRELL_GCC_POSIX_DIR} -pthread")
endforeach()
# That libstdc++ pads the type information of the standard exceptions
# differently from clang, and the linker warns of each such section it
# merges (hundreds of lines): the link runs through a script that leaves out
# exactly that warning and says why.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/clang-mingw-link.sh)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/clang-mingw-link.sh)

set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
