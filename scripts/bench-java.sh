#!/bin/sh
# The natives against the Java platform's own ways in a Windows JVM under
# Wine (the 64-bit DLL in the x64 runtime that scripts/setup.sh installs; no
# 32-bit Windows runtime is installed, so the 32-bit DLL is not measured
# here), with the system loops of the C++ benchmarks over the same folders
# beside it. Expects the linux and win64 builds (scripts/bench.sh makes them).
#   scripts/bench-java.sh [RUNS] [LISTING-ROOT]
# LISTING-ROOT (a Linux folder) holds 1000, 10000 and 100000: folders of that
# many empty files; default: the folders the C++ benchmarks list.
# Prints the table; the rows, one JSON object each, are kept in
# build/java-bench/java-x64.jsonl.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
cd "$root"
listings="${2:-build/win32/wineprefix/drive_c/vantrell-bench}"
build=build/win64
java_exe=build/windows-java/x64/bin/java.exe
jar=build/linux/java/vantrell-bench.jar
for need in "$java_exe" "$jar" "$build/bin/vantrell.dll"; do
    [ -e "$need" ] || { echo "bench-java: $need is missing (scripts/bench.sh builds it)" >&2; exit 1; }
done
run() { "$build/wine-run" "$@"; }
# A Linux path as the Windows programs see it: Z: is the Unix root.
windows() { printf 'Z:%s' "$(realpath "$1")" | tr / '\\'; }

# Two equal files for the comparison, the copy and the move, made from the
# Linux side; the move's destination is drive V:, a folder on /dev/shm
# (another Linux filesystem, so the move crosses volumes).
data=build/java-bench
mkdir -p "$data"
if [ "$(stat -c %s "$data/big-1.bin" 2>/dev/null)" != 268435456 ] || ! cmp -s "$data/big-1.bin" "$data/big-2.bin"; then
    head -c 268435456 /dev/urandom >"$data/big-1.bin"
    cp "$data/big-1.bin" "$data/big-2.bin"
fi
for n in 1000 10000 100000; do
    [ -d "$listings/$n" ] && ln -sfn "$(realpath "$listings/$n")" "$data/$n"
done
volume="/dev/shm/vantrell-bench-$(id -u)"
mkdir -p "$volume"
run --start
ln -sfn "$volume" "$build/wineprefix/dosdevices/v:"
trap 'rm -f "$build/wineprefix/dosdevices/v:"; rm -rf "$volume"; "$build/wine-run" --stop' EXIT

jvm_version="$(run "$java_exe" -version 2>&1 | tr -d '\r' | grep -v 'VM warning' | sed -n 2,3p | tr '\n' ' ' | sed 's/ *$//')"
echo "Java benchmark: vantrell.dll (x64) and the Java platform in one Windows JVM under Wine"
echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(wine --version 2>/dev/null || echo wine), $(date -u +%Y-%m-%d), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "JVM: $jvm_version"
echo
status=0
# Each floor row's plain system loop (its fourth column) goes to the Java
# benchmark as --floor KEY=VALUE, beside the rows it is the floor of.
floors=""
keep_floor() {
    value="$(printf '%s\n' "$2" | head -n 1 | awk -F'|' '{print $4}' | awk '{print $1}')"
    if [ -n "$value" ]; then floors="$floors --floor $1=$value"; fi
}
listing() {
    out="$(run "$build/bin/vantrell_bench_listing.exe" "$(windows "$data/$1")" "$1" "$runs" "$2")" || status=1
    printf '%s\n' "$out"
}
echo "Floor, the C++ benchmarks' system loops on the same folders (x64, stand-in VM):"
echo
echo "| Measurement | vantrell.dll (stand-in VM) | Plain system loop | Ratio | Target | Notes |"
echo "|---|---|---|---|---|---|"
for n in 1000 10000 100000; do
    [ -d "$data/$n" ] || continue
    listing $n 0
    keep_floor listing-$n "$(printf '%s\n' "$out" | grep "^| listing plain, $n entries |")"
done
if [ -d "$data/10000" ]; then
    listing 10000 0x78
    keep_floor listing-0x78-10000 "$(printf '%s\n' "$out" | grep '^| listing extended 0x78, 10000 entries, against find + open')"
fi
out="$(run "$build/bin/vantrell_bench_query.exe" 20000 "$runs")" || status=1
printf '%s\n' "$out"
keep_floor query-0 "$(printf '%s\n' "$out" | grep '^| single query nGetFileInfo, flags 0 |')"
# The comparison's floor: fread and memcmp of two equal 256 MiB files in 64 KiB
# chunks (the transfer benchmark's own files, on the same filesystem).
out="$(run "$build/bin/vantrell_bench_transfer.exe" 256 16 "$runs")" || status=1
mibps="$(printf '%s\n' "$out" | grep 'plain fread+memcmp' | awk '{print $(NF-1)}')"
if [ -n "$mibps" ]; then floors="$floors --floor compare=$(awk -v r="$mibps" 'BEGIN {printf "%.2f", 256000 / r}')"; fi
printf '%s\n' "$out" | grep 'plain fread+memcmp' | sed 's/^ */comparison floor, 256 MiB: /'
echo

log="$data/java-x64.log"
rows="$data/java-x64.jsonl"
# shellcheck disable=SC2086 # one word per floor option
if run "$java_exe" -Djava.library.path="$(windows "$build/bin")" -jar "$(windows "$jar")" \
        --data "$(windows "$data")" --elsewhere 'V:\vantrell-bench' --runs "$runs" --arch x64 --table $floors \
        >"$log.crlf" 2>"$log.err"; then
    tr -d '\r' <"$log.crlf" >"$log"
    grep '^{' "$log" >"$rows"
    sed -n '/^$/,$p' "$log" | sed 1d
else
    status=1
    echo "bench-java: the Java benchmark failed:" >&2
    cat "$log.crlf" "$log.err" >&2
fi
rm -f "$data/scratch/copy.bin" "$data/scratch/moved.bin"
exit $status
