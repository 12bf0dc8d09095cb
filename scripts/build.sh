#!/bin/sh
# Configures and builds presets (default: linux, win32 and win64: the Linux side,
# the 32- and the 64-bit DLL) after setting the machine up. With
# VANTRELL_WERROR=ON (or OFF) in the environment, every build is configured
# so (warnings fail the build); without it, a build keeps its setting.
# VANTRELL_JOBS=N builds with N jobs (default: one per processor).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/jobs.sh"
[ $# -gt 0 ] || set -- linux win32 win64
"$root/scripts/setup.sh"
cd "$root"
for preset in "$@"; do
    werror=""
    [ -n "${VANTRELL_WERROR:-}" ] && werror="-DVANTRELL_WERROR=$VANTRELL_WERROR"
    if [ ! -f "build/$preset/CMakeCache.txt" ]; then
        cmake --preset "$preset" $werror >/dev/null
    elif [ -n "$werror" ] && ! grep -qx "VANTRELL_WERROR:BOOL=$VANTRELL_WERROR" "build/$preset/CMakeCache.txt"; then
        cmake "build/$preset" $werror >/dev/null
    fi
    cmake --build --preset "$preset" -j "$jobs"
done
