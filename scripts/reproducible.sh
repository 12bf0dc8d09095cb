#!/bin/sh
# Checks that the release is reproducible: the committed tree (HEAD) is built
# twice from scratch, from two different folders, into a release folder each
# (scripts/dist.sh: both DLLs, their symbol files, the fragments, the Java
# declarations' jar with its sources and javadoc, the feature, the p2 and
# Maven repositories, RELEASE.md, SHA256SUMS), and every file of the two
# folders must be byte for byte the same. Prints the release's SHA256SUMS.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/vantrell-reproducible.XXXXXX")"
trap 'rm -rf "$work"' EXIT
commit="$(git -C "$root" rev-parse HEAD)"
# The copies have no history and no tools of their own: the commit's time
# stamps the p2 repository, and the checkout's p2 tools make it.
SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct "$commit")"
VANTRELL_P2_TOOLS="$root/build/p2-tools"
export SOURCE_DATE_EPOCH VANTRELL_P2_TOOLS

build_once() {  # folder
    mkdir -p "$1/src"
    git -C "$root" archive "$commit" | tar -x -C "$1/src"
    VANTRELL_NO_SETUP=1 VANTRELL_BUILD_DIR="$1/build" "$1/src/scripts/dist.sh" "$1/dist" >/dev/null
}

# Different depths and names, so that a path that leaks into the binary shows.
one="$work/one"
two="$work/second-build/two"
build_once "$one" &
first=$!
build_once "$two" &
second=$!
built=0
wait $first && wait $second && built=1
[ $built -eq 1 ] || { echo "reproducible: a build failed" >&2; exit 1; }

status=0
files=$(cd "$one/dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$files" != "$(cd "$two/dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" ]; then
    echo "reproducible: the two release folders hold different files" >&2
    status=1
fi
for file in $files; do
    if ! cmp -s "$one/dist/$file" "$two/dist/$file"; then
        echo "reproducible: $file differs between two builds of $commit" >&2
        cmp -l "$one/dist/$file" "$two/dist/$file" | head -n 20 >&2 || true
        status=1
    fi
    for dir in "$one" "$two"; do
        if unzip -p "$dir/dist/$file" 2>/dev/null | cat - "$dir/dist/$file" | strings -a | grep -F "$dir"; then
            echo "reproducible: $file holds its build folder" >&2
            status=1
        fi
    done
done
[ $status -ne 0 ] || cat "$one/dist/SHA256SUMS"
exit $status
