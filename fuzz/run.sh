#!/bin/sh
# Runs one fuzz target for a while on a copy of its seed corpus (the
# repository's corpus never changes) and prints the executions it made.
# usage: fuzz/run.sh <fuzzer> <corpus-dir> <seconds> <artifact-dir> [libFuzzer options...]
# An input that breaks the target is kept in <artifact-dir> (crash-*, ...).
set -eu
fuzzer=$1 corpus=$2 seconds=$3 artifacts=$4
shift 4
name=$(basename "$fuzzer")
name=${name#fuzz_}
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrell-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/corpus" "$artifacts"
cp "$corpus"/* "$work/corpus/"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$@" "$work/corpus" >"$work/log" 2>&1 || status=$?
cat "$work/log"
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
echo "fuzz $name: ${runs:-?} executions in $seconds s, exit status $status"
exit "$status"
