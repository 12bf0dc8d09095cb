#!/bin/sh
# Sets the machine up, builds, and runs every benchmark under Wine; prints
# one table of ratios (library against the plain system loop, medians of
# RUNS runs, default 5) with the machine it ran on, made by
# scripts/bench_table.py from the benchmarks' JSON lines (kept in
# build/bench-results.jsonl); then the Java benchmark's (the natives against
# the Java platform in a Windows JVM, scripts/bench-java.sh).
#   scripts/bench.sh [RUNS]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
"$root/scripts/build.sh" linux win32 win64 >/dev/null
cd "$root"
bin=build/win32/bin
run() { build/win32/wine-run "$@"; }
run --start

# The listing folders are made from the Linux side: Wine creates files
# slowly. C:\vantrell-bench\<n> holds exactly n empty files.
entries_dir="build/win32/wineprefix/drive_c/vantrell-bench"
for n in 1000 10000 100000; do
    if [ "$(ls "$entries_dir/$n" 2>/dev/null | wc -l)" != "$n" ]; then
        rm -rf "$entries_dir/$n"
        mkdir -p "$entries_dir/$n"
        (cd "$entries_dir/$n" && seq -f 'entry%06g.dat' 0 $((n - 1)) | xargs touch)
    fi
done

# Every benchmark prints its measurements as JSON lines (the shape:
# scripts/bench_table.py), gathered here and made into the table at the end.
results=build/bench-results.jsonl
printf '{"machine": "%s CPUs, %s, %s", "date": "%s", "runs": %s}\n' "$(nproc)" \
    "$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')" "$(wine --version 2>/dev/null || echo wine)" \
    "$(date -u +%Y-%m-%d)" "$runs" >"$results"
status=0
for n in 1000 10000 100000; do
    run $bin/vantrell_bench_listing.exe "C:\\vantrell-bench\\$n" $n "$runs" 0 >>"$results" || status=1
done
run $bin/vantrell_bench_listing.exe 'C:\vantrell-bench\100000' 100000 "$runs" 0x18 >>"$results" || status=1
run $bin/vantrell_bench_listing.exe 'C:\vantrell-bench\10000' 10000 "$runs" 0x78 >>"$results" || status=1
run $bin/vantrell_bench_query.exe 20000 "$runs" >>"$results" || status=1
run $bin/vantrell_bench_transfer.exe 256 256 "$runs" >>"$results" || status=1

# The JVM bridge: Debian's HotSpot calling the DLL under Wine.
classes=build/linux/java/classes
VANTRELL_BRIDGE_WINE_RUN="$root/build/win32/wine-run" \
VANTRELL_BRIDGE_HOST="$root/build/win32/bin/vantrell_jvm_host.exe" \
    java -Djava.library.path=build/linux/lib -cp "$classes/main:$classes/test-support:build/linux/test-hosts/jvm-bridge/classes" \
    com.vantrell.bridge.BridgeBench 500 "32-bit host" >>"$results" || status=1

build/win32/wine-run --stop
python3 scripts/bench_table.py "$results" || status=1
echo
"$root/scripts/bench-java.sh" "$runs" "$entries_dir" || status=1
exit $status
