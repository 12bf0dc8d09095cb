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
if [ -n "$wine_run" ]; then
    classpath=$(printf '%s' "$classpath" | tr ':' ';')
    # -Djava.net.preferIPv4Stack=true: under Wine 10 the JVM's list of network
    # interfaces (its first SecureRandom seed) fails, GetAdaptersAddresses with IPv6
    # prefixes answering 13; its IPv4 list works under Wine 8 and 10 alike.
    jvm_options="-Djava.net.preferIPv4Stack=true$jvm_options"
fi
# shellcheck disable=SC2086 # one word per option
$wine_run "$java" -Xcheck:jni -XX:ErrorFile="$scratch/hs_err_pid%p.log" -Djava.library.path="$library_path" \
    -Djava.io.tmpdir="$scratch" $jvm_options \
    -jar "$launcher" --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests \
    --class-path "$classpath" "$@" >"$log" 2>&1
status=$?
# (a Windows JVM ends its lines with CR LF)
sed -i 's/\r$//' "$log"
cat "$log"

# A check warning fails the run, but for those the runtime's own code causes.
# HotSpot prints the Java stack of the thread after each warning; its top
# frame is the native that made the JNI call. A warning passes only when its
# text and that frame are a pair of the table below, where the frame is a
# native of the JDK's own. Windows HotSpot 17:
# - its network interface query (run by the first SecureRandom seed, which
#   the suite's start does) holds 33 local references in a frame of 32;
#   allowed only before the suite's start line;
# - its AWT (started by the shell window test) calls JNI without checking
#   for exceptions in its start-up, its font setting and its message loop.
#   The library's window procedure runs inside that message loop too, but
#   makes no JNI call; a native of the library called there (on the window's
#   thread) is the top frame of its own warnings, which fail.
checks='(WARNING|FATAL ERROR) in |^WARNING'
# JUnit's console launcher from 1.10 on (Debian 13's junit5) warns that its
# options without a command are delegated to "execute", which 1.9 (Debian
# 12's) does not know: that notice of the launcher is no check warning.
launcher_notice="^WARNING: Delegated to the 'execute' command[.]\$"
unchecked='^WARNING in native method: JNI call made without checking exceptions when required to from Call[A-Za-z]+$'
runtime_warnings="before-start|^WARNING: JNI local refs: [0-9]+, exceeds capacity: [0-9]+$|java.net.NetworkInterface.getAll
any-time|$unchecked|java.awt.Component.initIDs
any-time|$unchecked|sun.awt.windows.WComponentPeer._setFont
any-time|$unchecked|sun.awt.windows.WToolkit.eventLoop"
started='^suite: started, tests follow$'
warnings=$(awk -v checks="$checks" -v notice="$launcher_notice" -v table="$runtime_warnings" -v started="$started" '
    BEGIN { rules = split(table, rule, "\n") }
    function runtimes(warning, frame,    i, f) {
        for (i = 1; i <= rules; i++) {
            split(rule[i], f, "|")
            if ((f[1] == "any-time" || !begun) && warning ~ f[2] && frame == f[3]) return 1
        }
        return 0
    }
    $0 ~ started { begun = 1 }
    held != "" {
        frame = ""
        if (match($0, /^[[:blank:]]+at [^(]+[(]/)) { frame = substr($0, RSTART, RLENGTH - 1); sub(/^[[:blank:]]+at /, "", frame) }
        if (runtimes(held, frame)) passed++; else print heldAt ":" held
        held = ""
    }
    $0 ~ checks && $0 !~ notice { held = $0; heldAt = NR }
    END {
        if (held != "") print heldAt ":" held
        if (passed) print "run-suite: " passed " check warnings of the runtime'"'"'s own code passed (see run-suite.sh)" > "/dev/stderr"
    }' "$log")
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
