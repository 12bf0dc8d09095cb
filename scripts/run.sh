#!/bin/sh
# Sets the machine up, builds both DLLs, and runs the command-line tool under
# Wine (the 32-bit one; VANTRELL_PRESET=win64 for the 64-bit one):
#   scripts/run.sh              the tool's own demonstration on a sample tree
#   scripts/run.sh stat C:\\x   any command of the tool (see --help)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${VANTRELL_PRESET:-win32}"
"$root/scripts/build.sh" win32 win64
cd "$root"
status=0
"build/$preset/wine-run" "build/$preset/bin/vantrell.exe" "$@" || status=$?
"build/$preset/wine-run" --stop
exit $status
