#!/bin/sh
# The natives against the Java platform's own ways in a Windows JVM under
# Wine (the 64-bit DLL in the x64 runtime that scripts/setup.sh installs; no
# 32-bit Windows runtime is installed, so the 32-bit DLL is not measured
# here), with the system loops of the C++ benchmarks over the same folders
# beside it. Expects the linux and win64 builds (scripts/bench.sh makes them).
#   scripts/bench-java.sh [RUNS] [LISTING-ROOT]
# LISTING-ROOT (a Linux folder) holds 1000, 10000 and 100000: folders of that
# many empty files; default: the folders the C++ benchmarks list.
# Prints the tables (scripts/bench_table.py); the rows, one JSON object each,
# are kept in build/java-bench/java-x64.jsonl and floors-x64.jsonl.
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
machine="$(printf '{"machine": "%s CPUs, %s, %s, load %s", "date": "%s", "runs": %s, "jvm": "%s"}' "$(nproc)" \
    "$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')" "$(wine --version 2>/dev/null || echo wine)" \
    "$(cut -d' ' -f1-3 /proc/loadavg)" "$(date -u +%Y-%m-%d)" "$runs" "$jvm_version")"
status=0

# The floors: the C++ benchmarks' plain system loops over the same folders
# (x64, in the stand-in VM), as JSON lines (scripts/bench_table.py).
floor_rows="$data/floors-x64.jsonl"
printf '%s\n' "$machine" >"$floor_rows"
for n in 1000 10000 100000; do
    [ -d "$data/$n" ] || continue
    run "$build/bin/vantrell_bench_listing.exe" "$(windows "$data/$n")" "$n" "$runs" 0 >>"$floor_rows" || status=1
done
if [ -d "$data/10000" ]; then
    run "$build/bin/vantrell_bench_listing.exe" "$(windows "$data/10000")" 10000 "$runs" 0x78 >>"$floor_rows" || status=1
fi
run "$build/bin/vantrell_bench_query.exe" 20000 "$runs" >>"$floor_rows" || status=1
# The comparison's floor: fread and memcmp of two equal 256 MiB files in
# 64 KiB chunks (the transfer benchmark's own files, on the same filesystem).
run "$build/bin/vantrell_bench_transfer.exe" 256 16 "$runs" >>"$floor_rows" || status=1
echo "Floors: the C++ benchmarks' system loops on the same folders (x64, stand-in VM)"
python3 scripts/bench_table.py "$floor_rows" || status=1
echo

# Each floor goes to the Java benchmark as --floor KEY=VALUE in the unit of
# the rows it is the floor of (the comparison's from MiB/s of both files read
# to milliseconds).
floors="$(python3 - "$floor_rows" <<'PYTHON'
import json, sys
keys = {"listing plain, 1000 entries": "listing-1000", "listing plain, 10000 entries": "listing-10000",
        "listing plain, 100000 entries": "listing-100000",
        "listing extended 0x78, 10000 entries, against find + open + security query": "listing-0x78-10000",
        "single query nGetFileInfo, flags 0": "query-0"}
options = []
for line in open(sys.argv[1], encoding="utf-8"):
    row = json.loads(line)
    name, floor = row.get("measurement"), row.get("floor")
    if floor is None:
        continue
    if name in keys:
        options.append(f"--floor {keys[name]}={floor:.6g}")
    elif name == "comparison, two identical 256 MiB files, without monitor":
        options.append(f"--floor compare={2 * 256 / floor * 1000:.6g}")
print(" ".join(options))
PYTHON
)" || status=1

log="$data/java-x64.log"
rows="$data/java-x64.jsonl"
# shellcheck disable=SC2086 # one word per floor option
if run "$java_exe" -Djava.net.preferIPv4Stack=true -Djava.library.path="$(windows "$build/bin")" -jar "$(windows "$jar")" \
        --data "$(windows "$data")" --elsewhere 'V:\vantrell-bench' --runs "$runs" --arch x64 $floors \
        >"$log" 2>"$log.err"; then
    { printf '%s\n' "$machine"; tr -d '\r' <"$log" | grep '^{'; } >"$rows"
    echo "vantrell.dll (x64) against the Java platform in one Windows JVM under Wine"
    python3 scripts/bench_table.py "$rows" || status=1
else
    status=1
    echo "bench-java: the Java benchmark failed:" >&2
    cat "$log" "$log.err" >&2
fi
rm -f "$data/scratch/copy.bin" "$data/scratch/moved.bin"
exit $status
