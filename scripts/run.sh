#!/bin/sh
# Sets the machine up, builds, and runs the command-line tool under Wine:
#   scripts/run.sh              the tool's own demonstration on a sample tree
#   scripts/run.sh stat C:\\x   any command of the tool (see --help)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" win32
cd "$root"
status=0
build/win32/wine-run build/win32/bin/vantrell.exe "$@" || status=$?
build/win32/wine-run --stop
exit $status
