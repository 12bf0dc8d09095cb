#!/bin/sh
# Builds the release folder: both DLLs and their symbol files, the OSGi
# fragment of each architecture, the Java declarations' bundle with its
# -sources.jar and -javadoc.jar, the feature, a p2 repository and a Maven
# repository of the bundles, RELEASE.md and SHA256SUMS. Everything comes from the builds of the presets win32,
# win64 (the DLLs and the fragments made from them) and linux (the jar); a
# build that exists is reused, one that does not is configured as
# scripts/build.sh configures it (so that scripts/test.sh can reuse it), and
# only the release's targets are built.
# usage: scripts/dist.sh [OUT] [-DVARIABLE=VALUE...]        (OUT: default dist/ in the checkout)
# Each -D option configures all three builds with it first, for instance
# -DVANTRELL_HOST_BUNDLE=com.example.app for fragments that attach to the
# application's own bundle (values without spaces).
# VANTRELL_BUILD_DIR puts the builds elsewhere than build/ (scripts/reproducible.sh);
# VANTRELL_NO_SETUP=1 skips scripts/setup.sh (its caller ran it);
# SOURCE_DATE_EPOCH (default: the last commit's time, else 0) is the p2
# repository's time stamp.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/dist"
out_argument=""
defines=""
for argument in "$@"; do
    case "$argument" in
        -D*=*) defines="$defines $argument" ;;
        -*) echo "usage: scripts/dist.sh [OUT] [-DVARIABLE=VALUE...]" >&2; exit 2 ;;
        *) out=$argument out_argument=" $argument" ;;
    esac
done
builds="${VANTRELL_BUILD_DIR:-$root/build}"
[ "${VANTRELL_NO_SETUP:-0}" = 1 ] || "$root/scripts/setup.sh"

build() {  # preset target...
    preset=$1
    shift
    log="$builds/$preset-dist.log"
    mkdir -p "$builds"
    if [ ! -f "$builds/$preset/CMakeCache.txt" ] || [ -n "$defines" ]; then
        # shellcheck disable=SC2086 # one word per -D option
        cmake --preset "$preset" -S "$root" -B "$builds/$preset" $defines >"$log" 2>&1 ||
            { cat "$log" >&2; exit 1; }
    fi
    for target in "$@"; do
        cmake --build "$builds/$preset" --target "$target" -j 4 >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    done
}
cached() {  # preset variable
    sed -n "s/^$2:[A-Z]*=//p" "$builds/$1/CMakeCache.txt"
}
build win32 vantrell vantrell_fragment
build win64 vantrell vantrell_fragment
build linux  # configured only: its repositories take the fragments by the names it was configured with
version=$(cached win64 CMAKE_PROJECT_VERSION)
host=$(cached win64 VANTRELL_HOST_BUNDLE)
host_versions=$(cached win64 VANTRELL_HOST_BUNDLE_VERSIONS)
settings() {  # preset: what the release's files are named and attach by
    printf "version %s, host bundle %s" "$(cached "$1" CMAKE_PROJECT_VERSION)" "$(cached "$1" VANTRELL_HOST_BUNDLE)"
    [ "$1" = linux ] || printf " (fragment host versions '%s')" "$(cached "$1" VANTRELL_HOST_BUNDLE_VERSIONS)"
}
for preset in win32 linux; do
    wanted=$(settings win64)
    [ $preset != linux ] || wanted=${wanted% (*}
    if [ "$(settings $preset)" != "$wanted" ]; then
        cat >&2 <<TEXT
dist: $builds/$preset was configured for $(settings $preset),
$builds/win64 for $(settings win64).
Configure the three builds alike, for instance with
  scripts/dist.sh$out_argument -DVANTRELL_HOST_BUNDLE=$host "-DVANTRELL_HOST_BUNDLE_VERSIONS=$host_versions"
(or: cmake --preset $preset -S $root -B $builds/$preset -DVANTRELL_HOST_BUNDLE=$host, and the same for the others)
TEXT
        exit 1
    fi
done
# The repositories are made anew for each release (their time stamp).
rm -f "$builds/linux/java/release/repositories.stamp"
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}"
export SOURCE_DATE_EPOCH
build linux vantrell_declarations_jar vantrell_application_sources vantrell_repositories
maven_group=$(cached linux VANTRELL_MAVEN_GROUP)

rm -rf "$out"
mkdir -p "$out/x86" "$out/x86_64"
for pair in win32:x86 win64:x86_64; do
    preset=${pair%%:*} arch=${pair#*:}
    cp "$builds/$preset/bin/vantrell.dll" "$builds/$preset/bin/vantrell.dll.debug" "$out/$arch/"
    fragment="$host.win32.win32.${arch}_$version.jar"
    cp "$builds/$preset/bundles/$fragment" "$out/"
    unzip -p "$out/$fragment" vantrell.dll | cmp -s - "$out/$arch/vantrell.dll" ||
        { echo "dist: $fragment does not carry $arch/vantrell.dll" >&2; exit 1; }
done
cp "$builds/linux/java/bundles/${host}_$version.jar" "$out/"
release="$builds/linux/java/release"
cp "$release/${host}_$version-sources.jar" "$release/${host}_$version-javadoc.jar" \
    "$release/${host}_$version-feature.jar" "$release/${host}_$version-application-sources.jar" "$out/"
cp -r "$release/p2" "$release/maven" "$out/"

first_line() { "$@" 2>/dev/null | head -n 1; }
package() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
p2_tool() { grep -o " [^ ]*:$1:[^ ]*" "$root/scripts/p2-tools.txt" | sed 's/^ [^:]*://; s/:/ /'; }
release=$(. /etc/os-release 2>/dev/null && echo "$PRETTY_NAME") || release="an unknown system"
cat >"$out/RELEASE.md" <<MD
# vantrell $version

Built by scripts/dist.sh on $release with:
- gcc $(package g++-mingw-w64-x86-64-posix | sed 's/-.*//') for mingw-w64, posix threads, the C++ run-time linked in
  (Debian packages g++-mingw-w64-x86-64-posix $(package g++-mingw-w64-x86-64-posix), g++-mingw-w64-i686-posix $(package g++-mingw-w64-i686-posix))
- $(first_line x86_64-w64-mingw32-ld --version) (binutils-mingw-w64 $(package binutils-mingw-w64-x86-64)), mingw-w64 $(package mingw-w64-common)
- $(first_line "$(cached linux VANTRELL_JAVAC)" -version) (the Java declarations, class files for Java 8) and its javadoc
- Eclipse's p2 publisher, FeaturesAndBundlesPublisher of $(p2_tool org.eclipse.equinox.p2.publisher.eclipse) and $(p2_tool org.eclipse.equinox.p2.publisher) (the p2 repository; scripts/p2-tools.txt)

Two builds of the same commit with this toolchain give the same bytes
(scripts/reproducible.sh). Another toolchain (another Debian release's
compilers) gives other bytes: to check these files, build the commit with
the versions above.

## Verify

In this folder: \`sha256sum -c SHA256SUMS\` (every line must say OK).
Then compare SHA256SUMS with the one the release was announced with.

## Files

| File | What it is |
|---|---|
| \`x86/vantrell.dll\` | the library for a 32-bit JVM on Windows; system imports only |
| \`x86/vantrell.dll.debug\` | its debugging symbols (DWARF); the DLL's debug link names this file and its CRC |
| \`x86_64/vantrell.dll\` | the library for a 64-bit JVM on Windows; system imports only |
| \`x86_64/vantrell.dll.debug\` | its debugging symbols (DWARF); the DLL's debug link names this file and its CRC |
| \`$host.win32.win32.x86_$version.jar\` | OSGi fragment with x86/vantrell.dll for the bundle $host |
| \`$host.win32.win32.x86_64_$version.jar\` | OSGi fragment with x86_64/vantrell.dll for the bundle $host |
| \`${host}_$version.jar\` | the Java declarations of the natives as the bundle $host |
| \`${host}_$version-sources.jar\`, \`${host}_$version-javadoc.jar\` | its sources (a source bundle) and its API documentation (javadoc) |
| \`${host}_$version-application-sources.jar\` | the sources of the application's classes that the library binds (FileInfo, FileInfoEx, Principal, UrlEx, ISyncProgressMonitor), to start from |
| \`${host}_$version-feature.jar\` | the feature $host: the host and each fragment with its platform filter |
| \`p2/\` | a p2 repository of the feature, the three bundles and the host's source bundle (install \`$host.feature.group\`) |
| \`maven/\` | a Maven repository of the three bundles: \`$maven_group:ARTIFACT:$version\`, each with its pom, sources and javadoc, checksummed |
| \`SHA256SUMS\` | the SHA-256 of every other file |

A crash address in vantrell.dll maps to its function and line with the
symbols file beside the DLL: \`x86_64-w64-mingw32-addr2line -f -e
vantrell.dll.debug ADDRESS\` (the address as the DLL's ImageBase would place
it: ImageBase + the offset into the module).
MD
(cd "$out" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
echo "dist: $out" >&2
cat "$out/SHA256SUMS"
