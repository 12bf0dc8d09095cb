#!/bin/sh
# Sets the machine up, builds the DLL and the command-line tool, and runs the
# tool under Wine in the caller's folder, so that relative paths mean what
# they mean in the caller's shell (the 32-bit build; VANTRELL_PRESET=win64
# for the 64-bit one):
#   scripts/run.sh              the tool's own demonstration on a sample tree
#   scripts/run.sh ls --ex      any command of the tool (see --help)
# The build is quiet: its output appears, on stderr, only when it fails.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${VANTRELL_PRESET:-win32}"
case "$preset" in
    win32 | win64) ;;
    *) echo "run.sh: VANTRELL_PRESET is win32 or win64, not $preset" >&2; exit 2 ;;
esac
build="$root/build/$preset"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# What setup installs it says on stderr itself.
if ! "$root/scripts/setup.sh" >"$log" ||
    ! { [ -f "$build/CMakeCache.txt" ] || (cd "$root" && cmake --preset "$preset"); } >>"$log" 2>&1 ||
    ! cmake --build "$build" -j "$(nproc)" --target vantrell vantrell_tool >>"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed (its output is above)" >&2
    exit 1
fi
# Ctrl-C is the tool's to answer (it ends with 130); the wineserver is
# stopped afterwards either way.
trap : INT
status=0
"$build/wine-run" "$build/bin/vantrell.exe" "$@" || status=$?
"$build/wine-run" --stop
exit $status
