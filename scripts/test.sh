#!/bin/sh
# Sets the machine up, builds, and runs every test under Wine.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" win32
cd "$root"
status=0
ctest --preset win32 "$@" || status=$?
build/win32/wine-run --stop
exit $status
