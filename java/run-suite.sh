#!/bin/sh
# Runs JUnit tests on a JVM with -Xcheck:jni and fails when the JVM (or the JVM
# bridge) prints any JNI check warning or when the launcher finds no test.
# usage: run-suite.sh <java> <junit-console-launcher.jar> <classpath> <java.library.path> <scratch dir>
#                     [JVM options...] -- <launcher selection...>
# The locale is C.UTF-8 (file names beyond ASCII) unless VANTRELL_SUITE_LOCALE names another.
# With VANTRELL_SUITE_WINE_RUN (a build's wine-run) <java> is a Windows java.exe run under
# that Wine: the class path's entries are then separated by ';' (Unix paths stay as they
# are: the Windows JVM reads /a/b as \a\b of the current drive, Z:, which is /).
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

wine_run="${VANTRELL_SUITE_WINE_RUN:-}"
[ -n "$wine_run" ] && classpath=$(printf '%s' "$classpath" | tr ':' ';')
# shellcheck disable=SC2086 # one word per option
$wine_run "$java" -Xcheck:jni -Djava.library.path="$library_path" -Djava.io.tmpdir="$scratch" $jvm_options \
    -jar "$launcher" --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests \
    --class-path "$classpath" "$@" >"$log" 2>&1
status=$?
# (a Windows JVM ends its lines with CR LF)
sed -i 's/\r$//' "$log"
cat "$log"

# A check warning fails the run, but for one that the runtime's own code
# causes before the first test: Windows HotSpot 17's network interface query
# (which seeds SecureRandom, done by the suite's start) holds more local
# references than its frame declares. Only that warning, named by its text and
# by the JDK method at the top of the stack it prints, and only before the
# suite's start line.
checks='(WARNING|FATAL ERROR) in |^WARNING'
own='^WARNING: JNI local refs: [0-9]+, exceeds capacity: [0-9]+$'
own_frame='^[[:blank:]]+at java[.]net[.]NetworkInterface[.]getAll[(]'
started='^suite: started, tests follow$'
warnings=$(awk -v checks="$checks" -v own="$own" -v own_frame="$own_frame" -v started="$started" '
    $0 ~ started { begun = 1 }
    held != "" { if (!($0 ~ own_frame)) print held; held = "" }
    $0 ~ checks { if (!begun && $0 ~ own) held = NR ":" $0; else print NR ":" $0 }
    END { if (held != "") print held }' "$log")
if [ -n "$warnings" ]; then
    echo "run-suite: the JVM printed JNI check warnings:" >&2
    printf '%s\n' "$warnings" >&2
    exit 1
fi
found=$(sed -n 's/^\[ *\([0-9][0-9]*\) tests found *\]$/\1/p' "$log")
if [ -z "$found" ] || [ "$found" -eq 0 ]; then
    echo "run-suite: no tests found" >&2
    exit 1
fi
exit $status
