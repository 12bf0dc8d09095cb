# Runs the Windows test programs under Wine, in a prefix of this build's own.
find_program(WINE_PROGRAM wine REQUIRED)
# Wine's own 64-bit loader (Debian's wine command runs every program with the
# 32-bit one); empty where there is none.
find_program(WINE64_LOADER wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(NOT WINE64_LOADER)
    set(WINE64_LOADER "")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
