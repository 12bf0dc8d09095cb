#!/bin/sh
# Runs clang-tidy (.clang-tidy) over the library's sources with the compile
# commands of the clang presets, the 64- and the 32-bit mingw-w64 targets
# (configured without tests in build/tidy-<preset>; nothing is built). Any
# finding fails; the findings are printed.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
status=0
for preset in clang-win64 clang-win32; do
    dir="build/tidy-$preset"
    cmake --preset "$preset" -B "$dir" -DVANTRELL_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
    git ls-files 'bridge/*.cpp' 'fileinfo/*.cpp' 'links/*.cpp' 'transfer/*.cpp' 'watch/*.cpp' 'shell/*.cpp' |
        xargs -P "$(nproc)" -n 2 clang-tidy -p "$dir" --quiet || status=1
done
[ $status -eq 0 ] && echo "tidy: no findings"
exit $status
