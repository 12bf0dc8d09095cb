# Sourced by the tool's tests that run from the Linux side:
#   NAME.sh WINE_RUN VANTRELL_EXE
# sets $wine_run, $tool, a $scratch folder removed at the end, and check().
set -u
# Under a locale that is not installed perl and the wrapper say so on every
# run: the checks run under C.UTF-8 then (those of that case set their own).
[ -z "$(locale 2>&1 >/dev/null)" ] || export LC_ALL=C.UTF-8
wine_run="$1"
tool="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# check NAME yes|no [DETAIL]: prints the row and counts a failure.
check() {
    if [ "$2" = yes ]; then
        echo "ok    $1"
    else
        echo "FAIL  $1${3:+: $3}"
        failures=$((failures + 1))
    fi
}

# Ctrl-C as a terminal sends it: to every process of the session that
# $wrapper leads (a wrapper started with setsid).
interrupt() { kill -INT -- "-$wrapper" 2>/dev/null; }

# Waits at most $1 seconds for $wrapper to end (then kills its session);
# sets $status to its exit code, or "timeout".
wait_wrapper() {
    local i=0
    while kill -0 "$wrapper" 2>/dev/null && [ $i -lt $(($1 * 20)) ]; do sleep 0.05; i=$((i + 1)); done
    if kill -0 "$wrapper" 2>/dev/null; then
        kill -KILL -- "-$wrapper" 2>/dev/null
        status=timeout
    else
        wait "$wrapper"
        status=$?
    fi
}

# The script's exit code.
verdict() {
    [ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
}
