# Sourced by the tool's tests that run from the Linux side:
#   NAME.sh WINE_RUN VANTRELL_EXE
# sets $wine_run, $tool, a $scratch folder removed at the end, and check().
set -u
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

# The script's exit code.
verdict() {
    [ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
}
