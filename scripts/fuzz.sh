#!/bin/sh
# Builds the Linux side and runs every fuzz target of fuzz/targets.txt in
# turn for SECONDS each (default 300) on a copy of its seed corpus; prints
# the executions each made. Inputs that break a target are kept in
# build/linux/fuzz-artifacts/<target>/; the exit status is non-zero if any did.
#   scripts/fuzz.sh [SECONDS]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-300}"
"$root/scripts/build.sh" linux >/dev/null
cd "$root"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
failed=0
grep '^[a-z]' fuzz/targets.txt | while read -r name source options; do
    echo "== $name ($source), $seconds s" >&2
    # shellcheck disable=SC2086 # the options are separate words
    if ! fuzz/run.sh "build/linux/bin/fuzz_$name" "fuzz/corpus/$name" "$seconds" \
            "build/linux/fuzz-artifacts/$name" $options >"$summary.log" 2>&1; then
        tail -n 40 "$summary.log" >&2
    fi
    tail -n 1 "$summary.log" >>"$summary"
    rm -f "$summary.log"
done
echo
echo "| Target | Executions | Seconds | Exit status |"
echo "|---|---|---|---|"
while read -r _ name runs _ _ secs _ _ _ status; do
    echo "| ${name%:} | $runs | $secs | $status |"
    [ "$status" = 0 ] || failed=1
done <"$summary"
exit "$failed"
