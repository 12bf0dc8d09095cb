#!/bin/sh
# Sets the machine up, builds the DLL and the command-line tool, and runs the
# tool under Wine in the caller's folder, so that relative paths mean what
# they mean in the caller's shell (the 32-bit build; VANTRELL_PRESET=win64
# for the 64-bit one):
#   scripts/run.sh              the tool's own demonstration on a sample tree
#   scripts/run.sh ls --ex      any command of the tool (see --help)
# The build is quiet: its output appears, on stderr, only when it fails. When
# nothing has changed since the last build it is not even asked, and Wine's
# server stays between commands (build/<preset>/wine-run), so a command
# answers at once. VANTRELL_JOBS=N builds with N jobs (default: one per
# processor).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${VANTRELL_PRESET:-win32}"
case "$preset" in
    win32 | win64) ;;
    *) echo "run.sh: VANTRELL_PRESET is win32 or win64, not $preset" >&2; exit 2 ;;
esac
. "$root/scripts/jobs.sh"
build="$root/build/$preset"
# The last set-up and build's output, shown when they fail.
mkdir -p "$root/build"
log="$root/build/run-$preset.log"
# Ctrl-C before the tool runs ends this script at once, and the tool is not
# started: no trap, since the shell can lose a Ctrl-C that it traps while it
# waits for a command.

# What setup installs it says on stderr itself.
if ! "$root/scripts/setup.sh" run >"$log"; then
    cat "$log" >&2
    echo "run.sh: the set-up failed (its output is above)" >&2
    exit 1
fi

# The build is up to date when no file of the sources (anything outside
# build/ and .git/) has changed since the last one began, and the build's
# configuration is the one it used. Its stamp is made when a build begins
# and kept once it has succeeded: a file changed while it ran counts as new.
stamp="$build/run-build.stamp"
configuration() { stat -c %Y "$build/CMakeCache.txt" 2>/dev/null || true; }
up_to_date() {
    [ -f "$stamp" ] && [ -f "$build/bin/vantrell.exe" ] && [ -f "$build/bin/vantrell.dll" ] &&
        [ "$(cat "$stamp")" = "$(configuration)" ] &&
        [ -z "$(find "$root" \( -path "$root/build" -o -path "$root/.git" \) -prune -o -newer "$stamp" -print -quit)" ]
}
if ! up_to_date; then
    mkdir -p "$build"
    rm -f "$stamp"
    : >"$stamp.begun"
    if ! { [ -f "$build/CMakeCache.txt" ] || (cd "$root" && cmake --preset "$preset"); } >>"$log" 2>&1 ||
        ! cmake --build "$build" -j "$jobs" --target vantrell vantrell_tool >>"$log" 2>&1; then
        cat "$log" >&2
        echo "run.sh: the build failed (its output is above)" >&2
        exit 1
    fi
    configuration >"$stamp"
    touch -r "$stamp.begun" "$stamp"
    rm -f "$stamp.begun"
fi

# From here Ctrl-C is the wrapper's (before the tool starts) and then the tool's.
exec "$build/wine-run" "$build/bin/vantrell.exe" "$@"
