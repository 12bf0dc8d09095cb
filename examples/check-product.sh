#!/bin/sh
# The product sample's test: runs examples/run-product.sh headless with the
# release folder VANTRELL_DIST and the runtime of the first argument
# (minimal or full-runtime) in a product folder of its own, and checks what
# it did: every bundle but the other architecture's fragment resolved, the
# x86_64 fragment alone attached to the declarations' bundle and its DLL
# extracted byte for byte, the listing, the compare with its monitor, the
# copy, the context menu attached and destroyed, and no error the framework
# logged.
#   examples/check-product.sh minimal|full-runtime PRODUCT_DIR
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
runtime=$1
product=$2
dist="${VANTRELL_DIST:?names the release folder}"
host="${VANTRELL_HOST_BUNDLE:-com.vantrell.internal.io}"
version="${VANTRELL_VERSION:-1.0.0}"
option=""
[ "$runtime" = minimal ] || option=--full-runtime
output="$product.log"
mkdir -p "$(dirname "$product")"
status=0
# A run that has not ended well before the test's time (it takes about 10 s)
# shows what it had done and what of Wine still runs, before the test is
# ended. (The sleep holds none of the test's output.)
: >"$output.raw"
(
    sleep 90 </dev/null >/dev/null 2>&1
    echo "check-product: the run has not ended after 90 s; what it printed so far:"
    tr -d '\r' <"$output.raw"
    echo "check-product: the Windows programs that still run:"
    ps -eo pid,etimes,stat,args | grep -i '[.]exe' || true
) >&2 &
watchdog=$!
env -u DISPLAY VANTRELL_SAMPLE_BUILT=1 VANTRELL_PRODUCT_DIR="$product" VANTRELL_SAMPLE_SCREENSHOT="$product.png" \
    "$root/examples/run-product.sh" $option >"$output.raw" 2>&1 || status=$?
kill "$watchdog" 2>/dev/null || true
tr -d '\r' <"$output.raw" >"$output"  # the Windows JVM ends its lines with CR LF
cat "$output"
failed=0
expect() {  # LINE: the run printed this line exactly
    grep -qxF -- "$1" "$output" || { echo "check-product: missing: $1" >&2; failed=1; }
}
[ $status -eq 0 ] || { echo "check-product: the run ended with $status" >&2; failed=1; }
expect "sample: bundles not resolved: [$host.win32.win32.x86]"
expect "sample: natives declared by $host $version, with the fragments [$host.win32.win32.x86_64 $version]"
expect "sample: listed 5 entries"
expect "sample: compared report (copy).txt and report.txt: the same, 46 of 46 chunks counted"
expect "sample: copied 3000000 bytes into copies\\"
expect "sample: Explorer menu destroyed"
grep -qx 'sample: Explorer menu of 2 files attached, \([3-9]\|[1-9][0-9]\+\) items' "$output" ||
    { echo "check-product: the Explorer menu added no item to the menu's two" >&2; failed=1; }
! grep -q '^!ENTRY' "$output" || { echo "check-product: the framework logged an error" >&2; failed=1; }
cmp "$product/files/report (copy).txt" "$product/files/copies/report (copy).txt" || failed=1
extracted=$(find "$product/configuration" -iname vantrell.dll)
[ "$(printf '%s\n' "$extracted" | grep -c .)" -eq 1 ] && cmp "$extracted" "$dist/x86_64/vantrell.dll" ||
    { echo "check-product: the framework did not extract x86_64/vantrell.dll alone: $extracted" >&2; failed=1; }
exit $failed
