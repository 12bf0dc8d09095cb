#!/bin/sh
# Sets the machine up, builds, and runs every benchmark under Wine; prints
# one table of ratios (library against the plain system loop, medians of
# RUNS runs, default 5) with the machine it ran on, then the table of the
# Java benchmark (the natives against the Java platform in a Windows JVM,
# scripts/bench-java.sh).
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

echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(wine --version 2>/dev/null || echo wine), $(date -u +%Y-%m-%d)"
echo "Medians of $runs runs, library and floor measured side by side in one process."
echo
echo "| Measurement | vantrell.dll | Plain system loop | Ratio | Target | Notes |"
echo "|---|---|---|---|---|---|"
status=0
for n in 1000 10000 100000; do
    run $bin/vantrell_bench_listing.exe "C:\\vantrell-bench\\$n" $n "$runs" 0 || status=1
done
run $bin/vantrell_bench_listing.exe 'C:\vantrell-bench\100000' 100000 "$runs" 0x18 || status=1
run $bin/vantrell_bench_listing.exe 'C:\vantrell-bench\10000' 10000 "$runs" 0x78 || status=1
run $bin/vantrell_bench_query.exe 20000 "$runs" || status=1

transfer_log=""
if [ -x $bin/vantrell_bench_transfer.exe ]; then
    transfer_log="$(run $bin/vantrell_bench_transfer.exe 256 256 "$runs")" || status=1
    pick() { printf '%s\n' "$transfer_log" | grep "$1" | head -1; }
    field() { printf '%s\n' "$1" | awk -v k="$2" '{print $(NF-k)}'; }
    plain="$(pick 'plain fread+memcmp')"; native="$(pick 'nCompareByteByByte, monitor')"
    ratio="$(pick 'ratio native/plain' | sed 's/.*monitored \([0-9.]*\)).*/\1/')"
    echo "| comparison, two identical 256 MiB files, with monitor | $(field "$native" 1) MiB/s | $(field "$plain" 1) MiB/s | $ratio | >= 0.95 (throughput) | read side by side in 64 KiB chunks |"
    unmonitored="$(pick 'without monitor')"; monitored="$(pick 'with monitor')"
    ratio="$(pick 'ratio monitored/unmonitored' | awk '{print $NF}')"
    echo "| copy of 256 MiB, monitor against none (stand-in copy engine) | $(field "$monitored" 3) s | $(field "$unmonitored" 3) s | $ratio | <= 1.05 (time) | one report per 64 KiB chunk |"
fi
echo
# The JVM bridge: Debian's HotSpot calling the DLL under Wine.
classes=build/linux/java/classes
echo "JVM bridge (HotSpot -> libvantrell.so -> Wine-side host -> vantrell.dll):"
VANTRELL_BRIDGE_WINE_RUN="$root/build/win32/wine-run" \
VANTRELL_BRIDGE_HOST="$root/build/win32/bin/vantrell_jvm_host.exe" \
    java -Djava.library.path=build/linux/lib -cp "$classes/main:$classes/test-support:build/linux/jvm/classes" \
    com.vantrell.bridge.BridgeBench 500 || status=1
echo
if [ -n "$transfer_log" ]; then
    echo "Comparison and copy in detail:"
    printf '%s\n' "$transfer_log"
fi
build/win32/wine-run --stop
echo
"$root/scripts/bench-java.sh" "$runs" "$entries_dir" || status=1
exit $status
