#!/bin/sh
# Runs the JUnit suite on a JVM with -Xcheck:jni and fails when the JVM prints
# any JNI check warning or when the launcher finds no test.
# usage: run-suite.sh <java> <junit-console-launcher.jar> <classpath> <test classes> <java.library.path>
#                     <scratch dir> [JVM options...]
set -u
java=$1 launcher=$2 classpath=$3 tests=$4 library_path=$5 scratch=$6
shift 6
# File names beyond ASCII need a UTF-8 locale on the Java side.
export LC_ALL=C.UTF-8
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
log=$scratch/suite.log

"$java" -Xcheck:jni -Djava.library.path="$library_path" -Djava.io.tmpdir="$scratch" "$@" \
    -jar "$launcher" --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests \
    --class-path "$classpath" --scan-class-path "$tests" >"$log" 2>&1
status=$?
cat "$log"

if grep -E -n '(WARNING|FATAL ERROR) in native method|^WARNING' "$log" >/dev/null; then
    echo "run-suite: the JVM printed JNI check warnings:" >&2
    grep -E -n '(WARNING|FATAL ERROR) in native method|^WARNING' "$log" >&2
    exit 1
fi
found=$(sed -n 's/^\[ *\([0-9][0-9]*\) tests found *\]$/\1/p' "$log")
if [ -z "$found" ] || [ "$found" -eq 0 ]; then
    echo "run-suite: no tests found" >&2
    exit 1
fi
exit $status
