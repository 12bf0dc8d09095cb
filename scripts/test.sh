#!/bin/sh
# Sets the machine up, builds both DLLs, and runs every test under Wine
# against each of them in one ctest run (names end in .x86 or .x64).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" linux win32 win64
cd "$root"
# Both Wine prefixes are made (first run only) side by side.
build/win32/wine-run --start &
build/win64/wine-run --start &
wait
status=0
ctest --test-dir build --output-on-failure -j 8 --timeout 120 "$@" || status=$?
build/win32/wine-run --stop
build/win64/wine-run --stop
exit $status
