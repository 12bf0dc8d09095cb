#!/bin/sh
# How long a command of scripts/run.sh takes to answer when there is nothing
# to build, beside what it is made of: the tool under the kept Wine server
# (the floor), the set-up's check, the build check that its stamp saves, and
# a command under a server started for it. Times of RUNS runs each (default
# 20), in milliseconds.
#   scripts/bench-run.sh [RUNS]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-20}"
case "$runs" in "" | *[!0-9]* | 0*) echo "usage: scripts/bench-run.sh [RUNS]" >&2; exit 2 ;; esac
preset="${VANTRELL_PRESET:-win32}"
build="$root/build/$preset"
tool="$build/bin/vantrell.exe"
# Builds if needed, and starts the server the first rows keep.
"$root/scripts/run.sh" --version >/dev/null

# time_ms COMMAND...: the wall time of one run, in milliseconds.
time_ms() {
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    echo $((($(date +%s%N) - start) / 1000000))
}
# row NAME COMMAND...: RUNS runs; prints median, min and max and sets $median.
row() {
    name="$1"
    shift
    i=0
    times=""
    while [ $i -lt "$runs" ]; do
        times="$times $(time_ms "$@")"
        i=$((i + 1))
    done
    set -- $(echo "$times" | tr ' ' '\n' | grep . | sort -n | awk '
        { t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; print m, t[1], t[NR] }')
    median=$1
    printf '%-58s %8s %8s %8s %8s\n' "$name" "$1" "$2" "$3" "$(awk -v m="$1" -v f="${floor:-$1}" 'BEGIN { printf "%.2f", m / f }')"
}
cold() { "$build/wine-run" --stop && "$build/wine-run" "$tool" natives; }

echo "$runs runs each, milliseconds ($preset, $(nproc) CPUs)"
printf '%-58s %8s %8s %8s %8s\n' "" median min max "x floor"
floor=""
row "the tool through wine-run, server kept (floor)" "$build/wine-run" "$tool" natives
floor=$median
row "scripts/run.sh natives, nothing to build, server kept" "$root/scripts/run.sh" natives
row "  of which: scripts/setup.sh run (stamped)" "$root/scripts/setup.sh" run
row "  spared: cmake --build of the DLL and the tool (no-op)" \
    cmake --build "$build" --target vantrell vantrell_tool
row "the tool through wine-run, a server started for it" cold
