# What ships: the version resource read back from the built DLL (the
# program), and the split symbols mapped back from one export (a script on
# the Linux side, with the mingw-w64 binutils).
target_link_libraries(${target} PRIVATE version)
target_compile_definitions(${target} PRIVATE VANTRELL_VERSION="${PROJECT_VERSION}"
    VANTRELL_COMPANY="${VANTRELL_COMPANY}" VANTRELL_COPYRIGHT="${VANTRELL_COPYRIGHT}")
string(REGEX REPLACE "objcopy$" "" _release_binutils_prefix "${VANTRELL_OBJCOPY}")
add_test(NAME release.SymbolsFile.MapsAnExportToItsFunctionAndLine${VANTRELL_TEST_SUFFIX}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/symbols_test.sh ${_release_binutils_prefix} ${CMAKE_BINARY_DIR}/bin/vantrell.dll
            ${VANTRELL_ARCH})
