#!/bin/sh
# Runs the sample application (examples/swt-sample) in the Windows x64 Java
# runtime under Wine, over the 64-bit vantrell.dll, listing FOLDER (default: a
# small folder of its own, build/sample/files).
#   examples/run-sample.sh [FOLDER]
# On the caller's display (DISPLAY set) it is an ordinary window, in a Wine
# prefix of its own (build/sample/wineprefix). With no display it runs on the
# 64-bit build's Xvfb display, shows its work once (lists the folder,
# compares two files, opens the Explorer context menu on them) and saves the
# window with the menu open as PNG: examples/swt-sample/screenshot.png, or
# the file VANTRELL_SAMPLE_SCREENSHOT names.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# The first time on a machine: set up and build both sides; later only what
# changed (not at all with VANTRELL_SAMPLE_BUILT=1, as in its ctest entry).
if [ -z "${VANTRELL_SAMPLE_BUILT:-}" ]; then
    if [ ! -f build/win64/CMakeCache.txt ] || [ ! -f build/linux/CMakeCache.txt ]; then
        scripts/build.sh win64 linux
    fi
    cmake --build build/win64 --target vantrell >/dev/null
    cmake --build build/linux --target vantrell_sample >/dev/null
fi

folder="${1:-}"
if [ -z "$folder" ]; then
    folder=build/sample/files
    if [ ! -d "$folder" ]; then
        mkdir -p "$folder/photos"
        head -c 3000000 /dev/zero | tr '\0' 'a' >"$folder/report.txt"
        cp "$folder/report.txt" "$folder/report (copy).txt"
        printf 'notes\n' >"$folder/notes.md"
        printf 'a,b\n1,2\n' >"$folder/table.csv"
    fi
    rm -rf "$folder/copies"  # the copies of the last run (a copy keeps a file of its name)
fi
folder="$(cd "$folder" && pwd)"
windows_folder="Z:$(printf '%s' "$folder" | tr '/' '\\')"

libs=build/java-libs
classes=build/linux/java/classes
# (the Windows JVM reads /a/b as Z:\a\b; its class path separator is ';')
classpath="$root/build/linux/examples/swt-sample/classes;$root/$classes/main;$root/build/linux/examples/swt-sample/model-classes"
for jar in $(sed -n 's/^\(org\.eclipse\.\(swt\.win32\.win32\.x86_64\|equinox\.common\|osgi\)-[0-9.]*\.jar\) .*/\1/p' \
        scripts/java-libs.txt); do
    classpath="$classpath;$root/$libs/$jar"
done
java_exe="$root/build/windows-java/x64/bin/java.exe"
# (-Djava.net.preferIPv4Stack=true: under Wine 10 the JVM's list of network
# interfaces (its first SecureRandom seed) fails, GetAdaptersAddresses with IPv6
# prefixes answering 13; its IPv4 list works under Wine 8 and 10 alike.)
run_window() {
    "$@" "$java_exe" -Djava.net.preferIPv4Stack=true -Djava.library.path="$root/build/win64/bin" -cp "$classpath" \
        com.vantrell.sample.SampleWindow "$windows_folder" ${screenshot:+"$screenshot"}
}
. "$root/examples/show-sample.sh"
show_sample examples/swt-sample/screenshot.png run-sample
