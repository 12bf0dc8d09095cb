#!/bin/sh
# Runs the sample as an Eclipse-platform product runs: Equinox started from a
# config.ini in the Windows x64 Java runtime under Wine, with the release
# folder's bundles (the natives' declarations and both fragments), the
# sample's two bundles (examples/CMakeLists.txt) and SWT, over FOLDER
# (default: a small folder of its own in the product folder).
#   examples/run-product.sh [--full-runtime] [FOLDER]
# With --full-runtime the product also holds org.eclipse.core.runtime and the
# bundles it needs, started as an Eclipse application starts them.
# VANTRELL_DIST names the release folder (default: dist/, which
# scripts/dist.sh makes when it is missing); the product is laid out in
# build/product/minimal or build/product/full-runtime (VANTRELL_PRODUCT_DIR):
# plugins/ with the jars, configuration/config.ini.
# On the caller's display (DISPLAY set) it is an ordinary window; with no
# display it runs on the 64-bit build's Xvfb display, shows its work once
# and saves the window with the context menu open as PNG (the file
# VANTRELL_SAMPLE_SCREENSHOT names, default build/product/screenshot.png).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
runtime=minimal
if [ "${1:-}" = --full-runtime ]; then
    runtime=full-runtime
    shift
fi
dist="${VANTRELL_DIST:-$root/dist}"
if [ -z "${VANTRELL_SAMPLE_BUILT:-}" ]; then
    scripts/setup.sh  # the platform's jars among the rest
    [ -f "$dist/SHA256SUMS" ] || VANTRELL_NO_SETUP=1 scripts/dist.sh "$dist" >/dev/null
    [ -f build/linux/CMakeCache.txt ] || scripts/build.sh linux
    cmake --build build/linux --target vantrell_sample >/dev/null
fi
(cd "$dist" && sha256sum --check --quiet SHA256SUMS)
product="${VANTRELL_PRODUCT_DIR:-$root/build/product/$runtime}"
rm -rf "$product/plugins" "$product/configuration"  # this script's own, with the framework's storage
mkdir -p "$product/plugins" "$product/configuration"
windows() { printf 'Z:%s' "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr '/' '\\'; }

# The platform's bundles (build/java-libs, pinned in scripts/java-libs.txt),
# each as ARTIFACT@START: @2:start and @start start a bundle at level 2 or
# the default one, as an Eclipse product's config.ini does.
platform="org.eclipse.osgi org.eclipse.equinox.common org.eclipse.swt org.eclipse.swt.win32.win32.x86_64"
if [ $runtime = full-runtime ]; then
    platform="$platform org.apache.felix.scr@2:start org.osgi.service.component org.osgi.util.promise
org.osgi.util.function org.eclipse.core.runtime@start org.eclipse.core.jobs org.eclipse.equinox.registry
org.eclipse.equinox.preferences org.osgi.service.prefs org.eclipse.core.contenttype org.eclipse.equinox.app"
fi
jar_of() {  # ARTIFACT: its file in scripts/java-libs.txt
    sed -n "s/^\($(printf '%s' "$1" | sed 's/\./\\./g')-[0-9][^ -]*\.jar\) .*/\1/p" scripts/java-libs.txt
}
framework=$(jar_of org.eclipse.osgi)
bundles=""
add() {  # FILE[@START] FOLDER
    cp "$2/${1%%@*}" "$product/plugins/"
    [ "$1" != "$framework" ] || return 0  # the framework itself
    bundles="${bundles:+$bundles,}$1"
}
for bundle in $platform; do
    start=""
    case "$bundle" in *@*) start="@${bundle#*@}" ;; esac
    add "$(jar_of "${bundle%%@*}")$start" build/java-libs
done
# The release folder's bundles: the declarations and both fragments (the
# framework resolves the one that fits the JVM); not a jar of sources or
# documents.
for jar in $(cd "$dist" && ls -- *.jar); do
    headers=$(unzip -p "$dist/$jar" META-INF/MANIFEST.MF | tr -d '\r')
    printf '%s\n' "$headers" | grep -q '^Bundle-SymbolicName:' || continue
    ! printf '%s\n' "$headers" | grep -q '^Eclipse-SourceBundle:' || continue
    add "$jar" "$dist"
done
# The sample's: its classes that the library binds, and its window, whose
# bundle requires org.eclipse.core.runtime where that is.
sample_bundles=build/linux/examples/bundles
add "$(cd $sample_bundles && ls -- com.vantrell.sample.model_*.jar)" $sample_bundles
[ $runtime = minimal ] || sample_bundles=$sample_bundles/full-runtime
add "$(cd $sample_bundles && ls -- com.vantrell.sample_*.jar)@start" $sample_bundles

folder="${1:-$product/files}"
if [ -z "${1:-}" ]; then
    rm -rf "$folder"
    mkdir -p "$folder/photos"
    head -c 3000000 /dev/zero | tr '\0' 'a' >"$folder/report.txt"
    cp "$folder/report.txt" "$folder/report (copy).txt"
    printf 'notes\n' >"$folder/notes.md"
    printf 'a,b\n1,2\n' >"$folder/table.csv"
fi
properties() { sed 's/\\/\\\\/g'; }  # config.ini is a Java properties file
{
    echo "osgi.bundles=$bundles"
    echo "osgi.bundles.defaultStartLevel=4"
    echo "eclipse.ignoreApp=true"
    echo "osgi.noShutdown=true"
    echo "osgi.instance.area=@none"
    printf "vantrell.sample.folder=%s\n" "$(windows "$folder")" | properties
} >"$product/configuration/config.ini"

run_window() {
    [ -z "$screenshot" ] ||
        printf "vantrell.sample.screenshot=%s\n" "$screenshot" | properties >>"$product/configuration/config.ini"
    # (-Djava.net.preferIPv4Stack=true: as in run-sample.sh, for Wine 10)
    "$@" "$root/build/windows-java/x64/bin/java.exe" -Djava.net.preferIPv4Stack=true \
        -jar "$(windows "$product/plugins/$framework")" \
        -configuration "$(windows "$product/configuration")" -consoleLog
}
. "$root/examples/show-sample.sh"
show_sample "$root/build/product/screenshot.png" run-product
