#!/bin/bash
# What only the Linux side can arrange: Ctrl-C as a terminal sends it, a
# second file system (a tmpfs), names that Windows programs cannot make.
#   interrupt_test.sh WINE_RUN VANTRELL_EXE
. "$(dirname "$0")/script_support.sh"
"$wine_run" --start

# Runs the wrapper in a session of its own with Ctrl-C at its default
# disposition; sets $wrapper. Output goes to $scratch/$1.out.
start_session() {
    local name="$1"
    shift
    setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' "$wine_run" "$@" >"$scratch/$name.out" 2>&1 &
    wrapper=$!
}

# 1. A move to another file system stopped with Ctrl-C: what the tool says
#    is what the system did (the move finished, or the source is intact).
other="$(mktemp -d /dev/shm/vantrell-test.XXXXXX 2>/dev/null)"
[ -n "$other" ] && trap 'rm -rf "$scratch" "$other"' EXIT
if [ -n "$other" ] && [ "$(stat -c %d "$scratch")" != "$(stat -c %d "$other")" ]; then
    truncate -s 512M "$scratch/big.bin"
    start_session move "$tool" mv "$scratch/big.bin" "$other/big.bin"
    # Ctrl-C once the system is moving: the destination has appeared.
    for _ in $(seq 400); do [ -e "$other/big.bin" ] && break; sleep 0.01; done
    interrupt
    wait_wrapper 60
    said="$(cat "$scratch/move.out")"
    if [ -e "$scratch/big.bin" ]; then
        check "a stopped move keeps the source and says so" \
            "$([ "$status" = 130 ] && grep -q "is intact" <<<"$said" && echo yes)" "status $status: $said"
    else
        check "a move that finished is reported as done" \
            "$([ "$status" = 0 ] && [ "$(stat -c %s "$other/big.bin")" = 536870912 ] &&
                grep -q "^moved 512.0 MiB" <<<"$said" && ! grep -q "incomplete" <<<"$said" && echo yes)" \
            "status $status: $said"
    fi
else
    echo "skip  no second file system in /dev/shm"
fi

# 2. A name with a newline keeps to its line.
mkdir "$scratch/names"
: >"$scratch/names/two"$'\n'"lines"
listed="$("$wine_run" "$tool" ls "$scratch/names")"
check "ls shows a newline in a name as \\n" \
    "$([ "$(wc -l <<<"$listed")" = 1 ] && grep -qF 'two\nlines' <<<"$listed" && echo yes)" "$listed"

verdict
