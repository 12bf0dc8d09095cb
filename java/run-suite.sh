#!/bin/sh
# Runs JUnit tests on a JVM with -Xcheck:jni and fails when the JVM (or the JVM
# bridge) prints any JNI check warning or when the launcher finds no test.
# usage: run-suite.sh <java> <junit-console-launcher.jar> <classpath> <java.library.path> <scratch dir>
#                     [JVM options...] -- <launcher selection...>
# The locale is C.UTF-8 (file names beyond ASCII) unless VANTRELL_SUITE_LOCALE names another.
set -u
java=$1 launcher=$2 classpath=$3 library_path=$4 scratch=$5
shift 5
jvm_options=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    jvm_options="$jvm_options $1"
    shift
done
[ $# -gt 0 ] && shift
export LC_ALL="${VANTRELL_SUITE_LOCALE:-C.UTF-8}"
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
log=$scratch/suite.log

# shellcheck disable=SC2086 # one word per option
"$java" -Xcheck:jni -Djava.library.path="$library_path" -Djava.io.tmpdir="$scratch" $jvm_options \
    -jar "$launcher" --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests \
    --class-path "$classpath" "$@" >"$log" 2>&1
status=$?
cat "$log"

checks='(WARNING|FATAL ERROR) in |^WARNING'
if grep -E -q "$checks" "$log"; then
    echo "run-suite: the JVM printed JNI check warnings:" >&2
    grep -E -n "$checks" "$log" >&2
    exit 1
fi
found=$(sed -n 's/^\[ *\([0-9][0-9]*\) tests found *\]$/\1/p' "$log")
if [ -z "$found" ] || [ "$found" -eq 0 ]; then
    echo "run-suite: no tests found" >&2
    exit 1
fi
exit $status
