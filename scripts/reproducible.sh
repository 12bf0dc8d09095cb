#!/bin/sh
# Checks that the DLLs are reproducible: the committed tree (HEAD) is built
# twice from scratch, from two different folders, for both architectures
# (only the vantrell target), and the two DLLs of each architecture must be
# byte for byte the same. Prints the SHA-256 of each DLL.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/vantrell-reproducible.XXXXXX")"
trap 'rm -rf "$work"' EXIT
commit="$(git -C "$root" rev-parse HEAD)"

build_once() {  # folder
    mkdir -p "$1/src"
    git -C "$root" archive "$commit" | tar -x -C "$1/src"
    for preset in win32 win64; do
        cmake --preset "$preset" -S "$1/src" -B "$1/build/$preset" -DVANTRELL_TESTS=OFF >/dev/null
        cmake --build "$1/build/$preset" --target vantrell -j "$(nproc)" >/dev/null
    done
}

# Different depths and names, so that a path that leaks into the binary shows.
build_once "$work/one" &
first=$!
build_once "$work/second-build/two" &
second=$!
built=0
wait $first && wait $second && built=1
[ $built -eq 1 ] || { echo "reproducible: a build failed" >&2; exit 1; }

status=0
for preset in win32 win64; do
    a="$work/one/build/$preset/bin/vantrell.dll"
    b="$work/second-build/two/build/$preset/bin/vantrell.dll"
    if cmp -s "$a" "$b"; then
        echo "$(sha256sum "$a" | cut -d' ' -f1)  $preset/vantrell.dll"
    else
        echo "reproducible: $preset/vantrell.dll differs between two builds of $commit" >&2
        cmp -l "$a" "$b" | head -n 20 >&2 || true
        status=1
    fi
    for dir in "$work/one" "$work/second-build/two"; do
        if strings -a "$dir/build/$preset/bin/vantrell.dll" | grep -F "$dir"; then
            echo "reproducible: $preset/vantrell.dll holds its build folder" >&2
            status=1
        fi
    done
done
exit $status
