#!/bin/bash
# The Wine wrapper as its callers use it: output through a pipe arrives while
# the program runs, in order, all of it also after Ctrl-C, and the wrapper
# ends with the program even when a process that the program started lives on;
# one command never ends another's; names outside ASCII work in any locale.
#   wine_run_test.sh WINE_RUN VANTRELL_EXE           (beside other tests)
#   wine_run_test.sh WINE_RUN VANTRELL_EXE --server  the server's start and
#       end: stops the build's Wine, so ctest runs it with no other test
. "$(dirname "$0")/script_support.sh"

# Waits up to $2 seconds for file $1 to hold the text $3.
wait_for() {
    local i=0
    while ! grep -qF -- "$3" "$1" 2>/dev/null && [ $i -lt $(($2 * 20)) ]; do sleep 0.05; i=$((i + 1)); done
    grep -qF -- "$3" "$1" 2>/dev/null
}

# Runs the wrapper in a session of its own, with Ctrl-C as a terminal sends
# it (default disposition, even where this script was started with it
# ignored), its stdout through a pipe that a reader outside that session
# copies to $scratch/$1.out; stderr to $scratch/$1.err unless $2 is "shared".
start_piped() {
    local name="$1" mode="$2"
    shift 2
    mkfifo "$scratch/$name.pipe"
    cat "$scratch/$name.pipe" >"$scratch/$name.out" &
    reader=$!
    if [ "$mode" = shared ]; then
        setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' "$wine_run" "$@" >"$scratch/$name.pipe" 2>&1 &
    else
        setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' "$wine_run" "$@" >"$scratch/$name.pipe" \
            2>"$scratch/$name.err" &
    fi
    wrapper=$!
}

# Whether the Windows process of the wrapper's command $1 runs (the tool's
# command line holds the same words, its Linux paths in their Z: form). A
# program that announces its start runs in a session of its own: it is found
# as the wrapper's child.
program_runs() {
    local z_form="${1// \// Z:/}"
    { ps -o args= -s "$wrapper"; ps -o args= --ppid "$wrapper"; } | grep -v -e '^/bin/bash ' -e '^perl ' |
        grep -qF -e "$1" -e "${z_form//\//\\}"
}
# Waits until it runs, and a second more: the command is under way.
wait_until_under_way() {
    local i
    for i in $(seq 200); do program_runs "$1" && break; sleep 0.05; done
    sleep 1
}

finish() {  # waits for the wrapper (at most $1 seconds) and the reader; sets $status
    wait_wrapper "$1"
    wait "$reader"
}
if [ "${3:-}" = --server ]; then
    build="$(cd "$(dirname "$wine_run")" && pwd)"
    state="$build/wine-state"
    # Ctrl-C while the server starts (Wine's services are started then) ends
    # the wrapper with 130, and the program does not start.
    echo data >"$scratch/source"
    "$wine_run" --stop
    start_piped early separate "$tool" cp "$scratch/source" "$scratch/copy"
    for i in $(seq 200); do
        [ -S "/proc/$(cat "$state/wineserver.pid" 2>/dev/null)/cwd/socket" ] && break
        sleep 0.05
    done
    sleep 0.1  # the services' start, which takes about a second, is under way
    interrupt
    finish 60
    check "Ctrl-C while the server starts ends with 130 and the program never runs" \
        "$([ "$status" = 130 ] && [ ! -e "$scratch/copy" ] && grep -q "stopped with Ctrl-C before" "$scratch/early.err" &&
            echo yes)" "status $status: $(cat "$scratch/early.out" "$scratch/early.err")"
    check "the next command finds the set-up complete" \
        "$("$wine_run" "$tool" cp "$scratch/source" "$scratch/copy" >/dev/null 2>&1 && cmp -s "$scratch/source" \
            "$scratch/copy" && echo yes)"

    # A program whose server is stopped under it does not end with 0 (Wine
    # ends it so, whatever it had done).
    truncate -s 1T "$scratch/endless"  # the library reads no device
    start_piped cut separate "$tool" cmp "$scratch/endless" "$scratch/endless"
    wait_until_under_way "cmp $scratch/endless"
    WINEPREFIX="$build/wineprefix" wineserver -k
    finish 30
    check "a program whose server was killed under it ends with 137 and says so" \
        "$([ "$status" = 137 ] && grep -q "wineserver of this build ended while" "$scratch/cut.err" && echo yes)" \
        "status $status: $(cat "$scratch/cut.err")"

    # The same when Wine's services outlive the server for a moment (here
    # stopped until it has gone): the program's 0 still does not pass.
    "$wine_run" --start
    services="$(cat "$state/services.pid")"
    start_piped slow separate "$tool" cmp "$scratch/endless" "$scratch/endless"
    wait_until_under_way "cmp $scratch/endless"
    kill -STOP "$services"
    WINEPREFIX="$build/wineprefix" wineserver -k
    finish 30
    kill -CONT "$services"
    check "a program whose server was killed under it ends with 137 while the services still run" \
        "$([ "$status" = 137 ] && grep -q "cut short" "$scratch/slow.err" && echo yes)" \
        "status $status: $(cat "$scratch/slow.err")"

    # With no program running, a stop ends the server and the display.
    "$wine_run" --start
    server="$(cat "$state/wineserver.pid")"
    read -r display _ <"$state/xvfb.pid"
    "$wine_run" --stop
    ended() { case "$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null)" in "" | Z) true ;; *) false ;; esac; }
    for i in $(seq 100); do ended "$server" && ended "$display" && break; sleep 0.05; done
    check "a stop with no program running ends the server and the display" \
        "$(ended "$server" && ended "$display" && echo yes)" "server $server, display $display"
    verdict
    exit
fi

"$wine_run" --start

# 1. A child's output arrives before it exits, and Ctrl-C keeps all of it:
#    what it printed before and what it prints while it stops.
watched="$scratch/watched"
mkdir "$watched"
start_piped watch separate "$tool" watch "$watched"
check "the first line arrives while the program runs" \
    "$(wait_for "$scratch/watch.out" 30 "Ctrl-C stops" && kill -0 "$wrapper" 2>/dev/null && echo yes)"
# No signal of the terminal reaches the tool: Wine's SIGINT handler is not
# safe at every moment (it corrupts the heap now and then while the
# process starts); the wrapper passes Ctrl-C on through a file.
program="$(pgrep -P "$wrapper" -f "vantrell.exe watch" | head -n 1)"
check "the tool runs in a session of its own, out of the terminal's reach" \
    "$([ -n "$program" ] && [ "$(ps -o sid= -p "$program")" != "$(ps -o sid= -p "$wrapper")" ] && echo yes)" \
    "program ${program:-not found}"
: >"$watched/new.txt"
wait_for "$scratch/watch.out" 30 "changed"
check "a line printed later arrives while the program still runs" \
    "$(grep -q changed "$scratch/watch.out" && kill -0 "$wrapper" 2>/dev/null && echo yes)"
interrupt
finish 30
check "Ctrl-C ends it with 130" "$([ "$status" = 130 ] && echo yes)" "status $status"
check "what was printed before Ctrl-C is kept" "$(grep -q changed "$scratch/watch.out" && echo yes)"
check "what it prints on stderr while it stops arrives" \
    "$(grep -q "stopped with Ctrl-C after 1 change" "$scratch/watch.err" && echo yes)" "$(cat "$scratch/watch.err")"

# 1b. Ctrl-C before a program that announces its start answers Ctrl-C itself
#     (while Wine still starts the process): Wine ends the program with 0 as
#     if it had finished, loses the Ctrl-C, or hangs. late_start.exe has no
#     handler for its first three seconds.
late_start="$LATE_START"
stopped_before_start() {  # NAME: the wrapper ended it, said so, and it never finished
    [ "$status" = 130 ] && grep -q "stopped with Ctrl-C before .*late_start.* had started" "$scratch/$1.err" &&
        ! grep -q finished "$scratch/$1.out" && echo yes
}
start_piped late separate --announces-start "$late_start" 3
wait_until_under_way late_start
interrupt
finish 30
check "a program that Wine ends at Ctrl-C before it answers Ctrl-C ends with 130, and the wrapper says so" \
    "$(stopped_before_start late)" "status $status: $(cat "$scratch/late.out" "$scratch/late.err")"
# A Ctrl-C that the program never received, as when Wine loses it: only the
# wrapper's watcher (its perl child) gets it.
start_piped lost separate --announces-start "$late_start" 3
wait_until_under_way late_start
pkill -INT -P "$wrapper" -x perl
finish 30
check "a Ctrl-C that the program never received stops it all the same" "$(stopped_before_start lost)" \
    "status $status: $(cat "$scratch/lost.out" "$scratch/lost.err")"
# A second Ctrl-C ends a program that goes on after the first, at once.
start_piped twice separate --announces-start "$late_start" 0 20
wait_until_under_way late_start
interrupt
sleep 0.3
interrupt
finish 10
check "a second Ctrl-C ends the program, and the wrapper says so" \
    "$([ "$status" = 130 ] && grep -q "was ended at the second Ctrl-C" "$scratch/twice.err" &&
        ! grep -q -e finished -e stopped "$scratch/twice.out" && echo yes)" \
    "status $status: $(cat "$scratch/twice.out" "$scratch/twice.err")"
# The tool, in a session of its own, ends with its wrapper when the terminal
# closes (SIGHUP), as it would in the terminal's session.
start_piped hangup separate --announces-start "$late_start" 0 20
wait_until_under_way late_start
program="$(pgrep -P "$wrapper" -f late_start | head -n 1)"
kill -HUP "$wrapper"
finish 10
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
check "a hang-up ends the program with its wrapper" \
    "$([ -n "$program" ] && ! kill -0 "$program" 2>/dev/null && echo yes)" "status $status, program ${program:-none}"
on_terminal="$(python3 -c 'import pty, sys; pty.spawn(sys.argv[1:])' bash -c \
    'perl -e '\''$SIG{INT} = "DEFAULT"; exec @ARGV or die'\'' "$0" --announces-start "$1" 3 & sleep 1.5;
     pkill -INT -P $! -x perl; wait $!; echo "status $?"' "$wine_run" "$late_start" 2>&1 | tr -d '\r' |
    sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g')"  # Wine's console hides and shows the cursor around each write
check "the same on a terminal" "$(echo "$on_terminal" | grep -q "stopped with Ctrl-C before" &&
    echo "$on_terminal" | grep -qx "status 130" && ! echo "$on_terminal" | grep -q finished && echo yes)" "$on_terminal"
# The tool itself, Ctrl-C at a range of moments of its start: every run ends
# with 130, none compares to the end.
truncate -s 2G "$scratch/two1.bin" "$scratch/two2.bin"
endings=""
for delay in 0.02 0.04 0.06 0.08 0.10 0.12 0.14 0.16 0.18 0.20 0.25 0.30; do
    start_piped early separate "$tool" cmp "$scratch/two1.bin" "$scratch/two2.bin"
    # from the moment the wrapper runs: before that the starter (perl) may
    # still hold Ctrl-C ignored, as this script's background jobs start
    until [ "$(cat "/proc/$wrapper/comm" 2>/dev/null)" = wine-run ]; do sleep 0.005; done
    sleep $delay
    interrupt
    finish 30
    grep -q "^same" "$scratch/early.out" && status="$status (compared to the end)"
    [ "$status" = 130 ] || endings="$endings $delay s: $status ($(tr "\n" " " <"$scratch/early.err"));"
    rm -f "$scratch/early.pipe"
done
check "Ctrl-C at any moment of the tool's start stops it with 130" "$([ -z "$endings" ] && echo yes)" "$endings"
# The first moment the wrapper itself ignores Ctrl-C: its watcher answers
# it from then on (it was once still starting then, and the tool compared
# to the end).
endings=""
for round in 1 2 3; do
    ended="$(python3 "$(dirname "$0")/interrupt_when_ignored.py" "$wine_run" "$tool" cmp "$scratch/two1.bin" \
        "$scratch/two2.bin")"
    case "$ended" in 130*) grep -q "^same" <<<"$ended" && endings="$endings $ended;" ;; *) endings="$endings $ended;" ;; esac
done
check "Ctrl-C the moment the wrapper starts to ignore it stops the tool with 130" "$([ -z "$endings" ] && echo yes)" \
    "$endings"

# A comparison that does not end by itself in the test's time (a sparse file
# of 1 TiB; the library reads no device) says after Ctrl-C how far it got.
truncate -s 1T "$scratch/endless"
start_piped endless separate "$tool" cmp "$scratch/endless" "$scratch/endless"
wait_until_under_way "cmp $scratch/endless"
interrupt
finish 30
check "a cancelled cmp says how many bytes it compared" \
    "$([ "$status" = 130 ] && grep -qE "^cancelled with Ctrl-C after comparing [0-9.]+ [KMG]iB \([0-9]+ bytes\) of 1\.0 TiB \(1099511627776 bytes\): the same so far" \
        "$scratch/endless.out" && echo yes)" "status $status: $(cat "$scratch/endless.out")"

# A command runs on while another command of the same build starts and ends,
# and while something asks for the build's Wine to be stopped (as every
# command once did at its end): the server stays while a program runs.
start_piped survivor separate "$tool" cmp "$scratch/endless" "$scratch/endless"
wait_until_under_way "cmp $scratch/endless"
other="$("$wine_run" "$tool" --version 2>&1)"
"$wine_run" --stop 2>"$scratch/stop.err"
sleep 1  # what a stop had ended would be gone
check "a long command survives another command's start and end, and a stop" \
    "$(kill -0 "$wrapper" 2>/dev/null && program_runs "cmp $scratch/endless" && echo yes)" \
    "$(cat "$scratch/survivor.out" "$scratch/survivor.err")"
check "the stop says why it left the server running" \
    "$(grep -q "a program of this build still runs" "$scratch/stop.err" && echo yes)" "$(cat "$scratch/stop.err")"
interrupt
finish 30
check "the surviving command ends as its own Ctrl-C says" \
    "$([ "$status" = 130 ] && grep -q "the same so far" "$scratch/survivor.out" && case "$other" in vantrell*) echo yes ;; esac)" \
    "status $status, the other command said: $other"

# 2. Streams that share a destination keep the order in which they were written.
start_piped order shared cmd /c "echo one & echo two 1>&2 & echo three"
finish 30
check "stdout and stderr sharing a pipe keep their order" \
    "$([ "$(tr -d ' \r' <"$scratch/order.out" | tr '\n' ' ')" = "one two three " ] && echo yes)" \
    "$(tr '\r\n' '  ' <"$scratch/order.out")"

# 3. A process that the program starts and leaves running holds no output of
#    the caller's: the wrapper ends with the program (this is what Wine's own
#    services do on a fresh prefix).
start_piped lingering separate cmd /c "start /b ping -n 20 127.0.0.1 >nul & echo started"
finish 10
check "the wrapper ends when the program does, not when what it started does" \
    "$([ "$status" = 0 ] && grep -q started "$scratch/lingering.out" && echo yes)" "status $status"

# 4. The exit code passes through.
start_piped code separate cmd /c "exit 7"
finish 30
check "the program's exit code passes through" "$([ "$status" = 7 ] && echo yes)" "status $status"

# 5. The program reads the caller's standard input (the JVM bridge's host
#    ends when its input closes).
read_back="$(echo hello | "$wine_run" cmd /c "set /p line=&call echo got %line%" 2>&1)"
check "the program reads the caller's standard input" "$(echo "$read_back" | grep -q "got hello" && echo yes)" \
    "$read_back"

# 6. A command line longer than Windows takes is named, not a silent 1.
long="$(head -c 33000 /dev/zero | tr '\0' x)"
"$wine_run" "$tool" stat "$long" >/dev/null 2>"$scratch/long.err"
status=$?
check "a command line past 32,767 characters is refused with its length" \
    "$([ $status = 2 ] && grep -q "Windows takes at most 32,767" "$scratch/long.err" && echo yes)" "status $status"

# 6b. Output that cannot be passed on is no success: stdout on a full device
#     ends with 6 (also when stderr is full too: nothing can be said), a
#     closed pipe quietly with 141, as SIGPIPE ends a Linux program.
"$wine_run" "$tool" natives >/dev/full 2>"$scratch/full.err"
status=$?
check "output that cannot be written ends with 6, and says so once" \
    "$([ $status = 6 ] && [ "$(cat "$scratch/full.err")" = "wine-run: the output of $tool could not be written" ] &&
        echo yes)" "status $status: $(cat "$scratch/full.err")"
mkdir "$scratch/many"
(cd "$scratch/many" && seq -w 3000 | xargs touch)
for command in "stat $scratch/many/0001" "--version"; do
    # shellcheck disable=SC2086 # one word per argument
    "$wine_run" "$tool" $command >/dev/full 2>/dev/full
    status=$?
    check "$command with stdout and stderr on a full device ends with 6" "$([ $status = 6 ] && echo yes)" "status $status"
done
"$wine_run" "$tool" ls "$scratch/many" 2>"$scratch/closed.err" | head -n 2 >"$scratch/closed.out"
status=${PIPESTATUS[0]}
check "a closed pipe ends the command with 141 and nothing said" \
    "$([ $status = 141 ] && [ "$(wc -l <"$scratch/closed.out")" = 2 ] && [ ! -s "$scratch/closed.err" ] && echo yes)" \
    "status $status: $(cat "$scratch/closed.err")"

# 6c. How a program that announces its start ended is its own word: a crash
#     of Wine's own (SIGSEGV on the Linux side) before it ended runs it
#     again, once (what was shown stays shown once, and what the wrapper
#     cannot say on a full device changes nothing); one after it ended, and
#     a status that Wine lost (Wine 10 reports 0 now and then), leave the
#     program's code. A copy of the wrapper runs a loader that does each
#     (a fault injection: Wine does so now and then under load, never on
#     demand): LOADER_FAULT=before (the first run only prints "vantrell" and
#     crashes), after (crashes once the program has ended), lost (ends with 0).
crash_copy="$scratch/wine-run-faulty"
for loader in wine wine64; do
    real="$(sed -n "s/^$loader=\"\(.*\)\"\$/\1/p" "$wine_run")"
    [ -n "$real" ] || continue
    cat >"$scratch/faulty-$loader" <<EOF
#!/bin/bash
case "\$LOADER_FAULT" in
    before) [ -e "\$1.ran" ] || { : >"\$1.ran"; printf vantrell; kill -SEGV \$\$; } ;;
    after) "$real" "\$@"; kill -SEGV \$\$ ;;
    lost) "$real" "\$@"; exit 0 ;;
esac
exec "$real" "\$@"
EOF
    chmod +x "$scratch/faulty-$loader"
done
sed -e "s|^wine=\".*\"\$|wine=\"$scratch/faulty-wine\"|" \
    -e "s|^wine64=\"..*\"\$|wine64=\"$scratch/faulty-wine64\"|" "$wine_run" >"$crash_copy"
chmod +x "$crash_copy"
faulty_tool="$scratch/faulty.exe"  # the loader's mark of a first run goes beside it
cp "$tool" "$faulty_tool"
cp "$(dirname "$tool")/vantrell.dll" "$scratch/"
faulty() {  # FAULT STDOUT STDERR ARGS...
    local fault="$1" out="$2" err="$3"
    shift 3
    rm -f "$faulty_tool.ran"
    LOADER_FAULT="$fault" "$crash_copy" --announces-start "$faulty_tool" "$@" >"$out" 2>"$err"
    status=$?
}
faulty before "$scratch/crash.out" "$scratch/crash.err" --version
check "a crash of Wine's own before the program ended runs it again, once, and its output shows once" \
    "$([ $status = 0 ] && [ "$(grep -c '^vantrell' "$scratch/crash.out")" = 1 ] &&
        [ "$(grep -c "Wine itself crashed (SIGSEGV)" "$scratch/crash.err")" = 1 ] && echo yes)" \
    "status $status: $(cat "$scratch/crash.out" "$scratch/crash.err")"
faulty before "$scratch/crash.out" /dev/full --version
check "with stderr on a full device it ends as the second run did" "$([ $status = 0 ] && echo yes)" "status $status"
faulty before /dev/full /dev/null --version
check "with stdout on a full device it ends with 6" "$([ $status = 6 ] && echo yes)" "status $status"
"$wine_run" "$tool" stat "$scratch/missing" >/dev/null 2>&1
missing=$?
faulty after "$scratch/crash.out" "$scratch/crash.err" stat "$scratch/missing"
check "a crash of Wine's own after the program ended leaves its code, and runs nothing again" \
    "$([ $missing -ne 0 ] && [ $status = $missing ] && ! grep -q "crashed" "$scratch/crash.err" && echo yes)" \
    "status $status (the program's $missing): $(cat "$scratch/crash.err")"
faulty lost "$scratch/crash.out" "$scratch/crash.err" stat "$scratch/missing"
check "a status that Wine lost is the program's own" "$([ $status = $missing ] && echo yes)" \
    "status $status (the program's $missing)"
# A refusal of the wrapper's own keeps its 2 when it cannot be said.
"$wine_run" "$tool" stat "$long" 2>/dev/full
status=$?
check "a refusal that cannot be written still ends with 2" "$([ $status = 2 ] && echo yes)" "status $status"

# 6d. With only stdout redirected, a terminal's stderr reaches the program
#     itself, so its progress display shows (python3's pty is the terminal).
head -c 20000000 /dev/zero >"$scratch/big1.bin"
cp "$scratch/big1.bin" "$scratch/big2.bin"
on_terminal="$(python3 -c 'import pty, sys; pty.spawn(sys.argv[1:])' bash -c \
    '"$0" "$1" cmp "$2" "$3" >"$4"' "$wine_run" "$tool" "$scratch/big1.bin" "$scratch/big2.bin" \
    "$scratch/cmp.out" 2>&1 | tr -d '\r')"
check "stderr on a terminal shows the progress bar while stdout goes to a file" \
    "$(echo "$on_terminal" | grep -q comparing && grep -q "^same" "$scratch/cmp.out" && echo yes)" "$on_terminal"

# 6e. On a terminal the tool's lines reach it as written: Wine's console
#     would break them at the terminal's width and end each with "\r\r\n".
long_name="$(printf 'n%.0s' $(seq 120)).txt"
: >"$scratch/names-$long_name"
raw="$(python3 -c 'import pty, sys; pty.spawn(sys.argv[1:])' bash -c 'stty cols 40; "$0" "$1" stat "$2"' \
    "$wine_run" "$tool" "$scratch/names-$long_name" | od -An -c | tr -d ' \n')"
check "a line longer than the terminal is one line, ended by \\r\\n" \
    "$(grep -qF "$(printf '%s' "names-$long_name" | od -An -c | tr -d ' \n')\r\n" <<<"$raw" &&
        ! grep -qF '\r\r\n' <<<"$raw" && echo yes)" "$raw"

# 7. Names outside ASCII, where the caller has no locale, the C locale or
#    one that is not installed (which Wine takes as C): Wine cannot write
#    them under the C locale, so the wrapper gives it one with UTF-8, and
#    says so where the caller asked for another.
echo "Привет" >"$scratch/дом.txt"
for locale in none LC_ALL=C LANG=xx_YY.UTF-8 LC_ALL=xx_YY.UTF-8; do
    rm -f "$scratch/копия.txt"
    env -u LANG -u LC_ALL -u LC_CTYPE ${locale#none} "$wine_run" "$tool" cp "$scratch/дом.txt" "$scratch/копия.txt" \
        >"$scratch/locale.out" 2>&1
    noted=no expected=no
    case $locale in *xx_YY*) expected=yes ;; esac
    grep -q "^wine-run: the locale xx_YY.UTF-8 is not installed; Wine runs under C.UTF-8" "$scratch/locale.out" &&
        noted=yes
    check "a Cyrillic name is read and written with locale $locale" \
        "$(cmp -s "$scratch/дом.txt" "$scratch/копия.txt" && [ $noted = $expected ] &&
            echo yes)" "$(cat "$scratch/locale.out"; ls "$scratch")"
done

verdict
