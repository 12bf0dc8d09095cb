#!/bin/sh
# Runs clang-tidy (.clang-tidy) over every C++ folder: the library's
# (library/), the hosts that only tests use (test-hosts/: the stand-in VM, the
# JVM bridge, the Java suite's natives and the support layer they share), the
# command-line tool (tool/), the tests' support code (tests/support/), the
# benchmarks (bench/) and the fuzz targets (fuzz/). Windows code is read with the compile
# commands of the clang presets, 64- and 32-bit; the bridge's Linux side and
# the fuzz targets with those of the linux preset (each configured in
# build/tidy-<preset>; nothing is built). A file is checked in every
# configuration that compiles it. Any finding fails; the findings are
# printed. TIDY_JOBS sets how many clang-tidy processes run at once (default:
# one per processor).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
jobs="${TIDY_JOBS:-$(nproc)}"
status=0

# check PRESET FOLDER...: the sources under the folders that the preset compiles.
check() {
    preset=$1
    shift
    dir="build/tidy-$preset"
    cmake --preset "$preset" -B "$dir" -DVANTRELL_TESTS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
    folders=$(printf '%s/|' "$@")
    sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$dir/compile_commands.json" | grep -E "^$root/(${folders%|})" |
        sort -u | xargs -P "$jobs" -n 2 clang-tidy -p "$dir" --quiet || status=1
}

windows="library test-hosts tool tests/support bench"
check clang-win64 $windows
check clang-win32 $windows
check linux test-hosts/jvm-bridge fuzz
[ $status -eq 0 ] && echo "tidy: no findings"
exit $status
