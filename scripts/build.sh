#!/bin/sh
# Configures and builds presets (default: linux, win32 and win64: the Linux side,
# the 32- and the 64-bit DLL) after setting the machine up.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -gt 0 ] || set -- linux win32 win64
"$root/scripts/setup.sh"
cd "$root"
for preset in "$@"; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
done
