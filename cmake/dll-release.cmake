# What makes the linked vantrell.dll a release: a version resource from the
# project's version, its debugging information split into vantrell.dll.debug
# (the DLL keeps only a debug link to it, with the file's CRC), and the
# OSGi fragment that carries the DLL. Every step is reproducible: no time
# stamp and no build folder reaches the DLL, its symbols or the fragment.
if(VANTRELL_ARCH STREQUAL "x86")
    set(VANTRELL_FILE_DESCRIPTION "vantrell file system natives for a 32-bit JVM")
else()
    set(VANTRELL_FILE_DESCRIPTION "vantrell file system natives for a 64-bit JVM")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/vantrell.rc.in ${CMAKE_BINARY_DIR}/generated/vantrell.rc @ONLY)
target_sources(vantrell PRIVATE ${CMAKE_BINARY_DIR}/generated/vantrell.rc)

# Line tables and names for the symbols file: -g changes no generated code.
# The build folder is mapped as the source folder is, so a build made
# outside the sources names no folder of its own either.
target_compile_options(vantrell_objects PRIVATE -g -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)

# objcopy writes the PE header's time stamp anew, from SOURCE_DATE_EPOCH when
# it is set: 0, as the linker left it.
set(VANTRELL_SYMBOLS_FILE ${CMAKE_BINARY_DIR}/bin/vantrell.dll.debug)
# The mingw-w64 binutils' objcopy for every preset (the clang ones too), so
# that both compilers' DLLs are split the same way.
string(REGEX REPLACE "objdump$" "objcopy" objcopy_name "${CMAKE_OBJDUMP}")
find_program(VANTRELL_OBJCOPY ${objcopy_name} REQUIRED)
set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${VANTRELL_OBJCOPY})
add_custom_command(TARGET vantrell POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:vantrell> ${VANTRELL_SYMBOLS_FILE}
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${VANTRELL_SYMBOLS_FILE} $<TARGET_FILE:vantrell>
    COMMENT "vantrell.dll: symbols into vantrell.dll.debug, the DLL stripped"
    VERBATIM)

# The fragment of this architecture: the stripped DLL at the fragment's root,
# named by Bundle-NativeCode, for the framework to extract and hand to
# System.loadLibrary; the platform filter keeps the fragment of the other
# architecture unresolved.
include(${CMAKE_SOURCE_DIR}/cmake/jar.cmake)
if(VANTRELL_ARCH STREQUAL "x86")
    set(osgi_arch x86)
    set(processor x86)
else()
    set(osgi_arch x86_64)
    set(processor x86-64)
endif()
set(VANTRELL_FRAGMENT_NAME ${VANTRELL_HOST_BUNDLE}.win32.win32.${osgi_arch})
set(VANTRELL_FRAGMENT_JAR ${CMAKE_BINARY_DIR}/bundles/${VANTRELL_FRAGMENT_NAME}_${PROJECT_VERSION}.jar)
vantrell_jar(${VANTRELL_FRAGMENT_JAR}
    MANIFEST "Bundle-ManifestVersion: 2
Bundle-SymbolicName: ${VANTRELL_FRAGMENT_NAME}
Bundle-Version: ${PROJECT_VERSION}
Bundle-Name: vantrell natives for Windows ${osgi_arch}
Bundle-Vendor: ${VANTRELL_COMPANY}
Fragment-Host: ${VANTRELL_HOST_BUNDLE};bundle-version=\"${VANTRELL_FRAGMENT_HOST_VERSIONS}\"
Bundle-NativeCode: vantrell.dll; osname=win32; processor=${processor}
Eclipse-PlatformFilter: (& (osgi.ws=win32) (osgi.os=win32) (osgi.arch=${osgi_arch}))
"
    FILES vantrell.dll=$<TARGET_FILE:vantrell>
    DEPENDS vantrell)
add_custom_target(vantrell_fragment ALL DEPENDS ${VANTRELL_FRAGMENT_JAR})
