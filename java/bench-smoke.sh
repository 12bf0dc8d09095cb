#!/bin/sh
# Checks that the Java benchmark starts in the Windows JVM and prints its rows:
# the single query and the updates, one run, a tenth of the usual warm-up and
# sample time. Not a measurement.
# usage: bench-smoke.sh <wine-run> <java.exe> <vantrell-bench.jar> <folder of vantrell.dll> <scratch dir>
set -u
wine_run=$1 java=$2 jar=$3 library_path=$4 scratch=$5
windows() { printf 'Z:%s' "$(realpath "$1")" | tr / '\\'; }
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
"$wine_run" "$java" -Djava.net.preferIPv4Stack=true -Djava.library.path="$(windows "$library_path")" -jar "$(windows "$jar")" \
    --data "$(windows "$scratch")" --runs 1 --quick --only query,update >"$scratch/rows.jsonl" 2>"$scratch/stderr.log"
status=$?
cat "$scratch/rows.jsonl"
rows=$(grep -c '^{"bench":"java",' "$scratch/rows.jsonl")
if [ "$status" -ne 0 ] || [ "$rows" -ne 4 ]; then
    echo "bench-smoke: exit status $status, $rows rows (4 expected)" >&2
    cat "$scratch/stderr.log" >&2
    exit 1
fi
