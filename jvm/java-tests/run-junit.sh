#!/bin/sh
# Runs JUnit test classes of the bridge on a JVM with -Xcheck:jni; fails when
# the JVM or the bridge prints any JNI check warning.
# usage: run-junit.sh <java> <launcher.jar> <classpath> <java.library.path> <scratch dir> <class>...
set -u
java=$1 launcher=$2 classpath=$3 library_path=$4 scratch=$5
shift 5
export LC_ALL=C.UTF-8
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
selection=""
for class in "$@"; do selection="$selection --select-class=$class"; done
log=$scratch/junit.log
# shellcheck disable=SC2086
"$java" -Xcheck:jni -Djava.library.path="$library_path" -Djava.io.tmpdir="$scratch" \
    -jar "$launcher" --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests \
    --class-path "$classpath" $selection >"$log" 2>&1
status=$?
cat "$log"
if grep -E -n '(WARNING|FATAL ERROR) in|^WARNING' "$log" >&2; then
    echo "run-junit: JNI check warnings (above)" >&2
    exit 1
fi
exit $status
