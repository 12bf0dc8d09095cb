#!/bin/sh
# Formats the C and C++ sources of the repository with clang-format
# (.clang-format); with --check it changes nothing, prints the files that
# differ from the style and fails when there is one.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
files="$(git ls-files '*.c' '*.cpp' '*.h')"
if [ "${1:-}" = "--check" ]; then
    status=0
    for f in $files; do
        if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
            echo "format: $f differs from .clang-format (scripts/format.sh formats it)" >&2
            status=1
        fi
    done
    [ $status -eq 0 ] && echo "format: every source follows .clang-format"
    exit $status
fi
printf '%s\n' $files | xargs clang-format -i
