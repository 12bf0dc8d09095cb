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
# (A container's /dev/shm may be too small: the move needs 512 MiB there.)
if [ -n "$other" ] && [ "$(stat -c %d "$scratch")" != "$(stat -c %d "$other")" ] &&
    [ "$(df --output=avail -k "$other" | tail -n 1)" -gt 700000 ]; then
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
    echo "skip  no second file system with 512 MiB free in /dev/shm"
fi

# 2. A name with a newline keeps to its line.
mkdir "$scratch/names"
: >"$scratch/names/two"$'\n'"lines"
listed="$("$wine_run" "$tool" ls "$scratch/names")"
check "ls shows a newline in a name as \\n" \
    "$([ "$(wc -l <<<"$listed")" = 1 ] && grep -qF 'two\nlines' <<<"$listed" && echo yes)" "$listed"

# On a terminal (a pseudo-terminal): runs the wrapper with the arguments
# after $1, types Ctrl-C once the output holds the text $1, and prints
# "status N" and the screen's lines as the terminal shows them, worked out
# from the bytes (carriage return, line feed, erase to the end of the line;
# other escapes change nothing that is checked).
on_terminal() {
    python3 - "$@" <<'PY'
import os, pty, re, select, sys, time
trigger = sys.argv[1].encode()
pid, fd = pty.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
out, sent, end = b"", False, time.time() + 60
while time.time() < end:
    if not sent and trigger in out:
        os.write(fd, b"\x03")
        sent = True
    if select.select([fd], [], [], 0.02)[0]:
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        out += data
_, status = os.waitpid(pid, 0)
lines, line, col = [], [], 0
for token in re.findall(rb"\x1b\[[0-9;?]*[A-Za-z]|\r|\n|[^\x1b\r\n]", out):
    if token == b"\r":
        col = 0
    elif token == b"\n":
        lines.append("".join(line).rstrip())
        line, col = [], 0
    elif token == b"\x1b[K":
        del line[col:]
    elif not token.startswith(b"\x1b"):
        line[col:col + 1] = [token.decode("latin-1")]
        col += 1
lines.append("".join(line).rstrip())
print("status %d" % os.waitstatus_to_exitcode(status))
print("\n".join(l for l in lines if l))
PY
}

# 3. Ctrl-C wipes the progress bar, and "^C" stands on a line of its own
#    above the result.
truncate -s 1G "$scratch/one.bin"
truncate -s 1G "$scratch/two.bin"
screen="$(on_terminal "comparing [" "$wine_run" "$tool" cmp "$scratch/one.bin" "$scratch/two.bin")"
check "Ctrl-C wipes the bar and puts ^C on a line of its own" \
    "$(grep -qx "status 130" <<<"$screen" && ! grep -q "comparing \[" <<<"$screen" &&
        grep -A1 -x '\^C' <<<"$screen" | grep -q "^cancelled with Ctrl-C" && echo yes)" "$screen"

# 4. ls stops at Ctrl-C: the listing at its next batch (one entry a batch
#    here, so that it is still under way when the live count shows), and so
#    the printing. (The printing itself goes to a file that the wrapper
#    passes on: it is over in an instant.)
mkdir "$scratch/many"
(cd "$scratch/many" && seq -w 20000 | xargs touch)
screen="$(on_terminal "so far" "$wine_run" "$tool" ls "$scratch/many" --batch 1)"
listed="$(sed -n 's/^stopped with Ctrl-C: the listing ended at a batch, after \([0-9]*\) entries$/\1/p' <<<"$screen")"
check "ls stops at Ctrl-C, and shows what it listed until then" \
    "$(grep -qx "status 130" <<<"$screen" && [ -n "$listed" ] && [ "$listed" -lt 20000 ] &&
        [ "$(grep -c '^----a-' <<<"$screen")" = "$listed" ] && echo yes)" "$(tail -n 3 <<<"$screen")"

# 5. A copy or move that fails on a full file system says what it left at
#    the destination (Wine's copy engine leaves the partial file there).
mkdir "$scratch/full"
if mount -t tmpfs -o size=1M tmpfs "$scratch/full" 2>/dev/null; then
    head -c 3M /dev/urandom >"$scratch/three.bin"
    echo old >"$scratch/full/kept"
    copied="$("$wine_run" "$tool" cp "$scratch/three.bin" "$scratch/full/kept" 2>&1)"
    copy_status=$?
    rm -f "$scratch/full/kept"
    moved="$("$wine_run" "$tool" mv "$scratch/three.bin" "$scratch/full/moved" 2>&1)"
    move_status=$?
    umount "$scratch/full"
    check "a copy that fails for want of space says what it left" \
        "$([ $copy_status = 3 ] && grep -q 'kept was left holding 1.0 MiB .* of 3.0 MiB .* and is incomplete; what it held before is gone' <<<"$copied" && echo yes)" \
        "status $copy_status: $copied"
    check "a move that fails for want of space says what it left and that the source is intact" \
        "$([ $move_status = 3 ] && [ -e "$scratch/three.bin" ] && grep -q 'moved was left holding 1.0 MiB .* and is incomplete; .*three.bin is intact' <<<"$moved" && echo yes)" \
        "status $move_status: $moved"
else
    echo "skip  a small tmpfs cannot be mounted here (needs root)"
fi

verdict
