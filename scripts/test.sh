#!/bin/sh
# Sets the machine up, builds both DLLs with gcc and with clang and the Linux
# side, and runs every test under Wine against each DLL in one ctest run
# (names end in .x86, .x64, .clang.x86, .clang.x64 or .linux).
# VANTRELL_JOBS=N builds with N jobs and runs N tests at once.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/jobs.sh"
builds="win32 win64 clang-win32 clang-win64"
# linux last: its Java suites run against the Windows builds configured before it.
"$root/scripts/build.sh" $builds linux
cd "$root"
# The Wine prefixes are made (first run only) side by side.
for build in $builds; do build/$build/wine-run --start & done
wait
# Without VANTRELL_JOBS, twice as many tests as processors, from 4 to 8: on
# a small machine fewer at once, so that each long one (the soaks) stays well
# within its timeout.
if [ -z "${VANTRELL_JOBS:-}" ]; then
    jobs=$(( $(nproc) * 2 ))
    [ $jobs -gt 8 ] && jobs=8
    [ $jobs -lt 4 ] && jobs=4
fi
status=0
ctest --test-dir build --output-on-failure -j $jobs --timeout 120 "$@" || status=$?
for build in $builds; do build/$build/wine-run --stop; done
exit $status
