#!/bin/sh
# Runs one of Eclipse's p2 applications with the Equinox launcher and the
# bundles of scripts/p2-tools.txt (build/p2-tools, fetched by scripts/setup.sh),
# in a configuration folder of its own that is removed afterwards:
#   scripts/p2.sh publish SOURCE REPOSITORY NAME
#       FeaturesAndBundlesPublisher: the features/ and plugins/ of SOURCE into
#       a new p2 repository (artifacts and metadata) named NAME at REPOSITORY; then the
#       repositories' time stamp is set to SOURCE_DATE_EPOCH (seconds, default
#       0), so that the same jars give the same repository
#   scripts/p2.sh director ARGUMENTS...
#       the p2 director with those arguments (-repository, -installIU, ...)
# VANTRELL_P2_TOOLS names another folder of the tools (scripts/reproducible.sh).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
tools="${VANTRELL_P2_TOOLS:-$root/build/p2-tools}"
# VANTRELL_P2_JAVA: the java that runs the tools (the build passes its JDK's,
# cmake/jdk.cmake; by hand, the java on the PATH).
java="${VANTRELL_P2_JAVA:-java}"
work="$(mktemp -d "${TMPDIR:-/tmp}/vantrell-p2.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The framework and the launcher by name; every other bundle installed, the
# declarative services' runtime, equinox.common and the runtime started (the
# applications need their services).
bundles=""
launcher=""
framework=""
for file in $(grep -v -e '^#' -e '^[[:space:]]*$' "$root/scripts/p2-tools.txt" | cut -d' ' -f1); do
    [ -f "$tools/$file" ] || { echo "p2: $tools/$file is missing (scripts/setup.sh fetches it)" >&2; exit 1; }
    case "$file" in
    org.eclipse.equinox.launcher-*) launcher="$tools/$file"; continue ;;
    org.eclipse.osgi-*) framework="$tools/$file"; continue ;;
    org.apache.felix.scr-* | org.eclipse.equinox.common-*) start="@2:start" ;;
    org.eclipse.core.runtime-*) start="@start" ;;
    *) start="" ;;
    esac
    bundles="$bundles${bundles:+,}reference\\:file\\:$tools/$file$start"
done
mkdir -p "$work/configuration"
cat >"$work/configuration/config.ini" <<INI
osgi.framework=file\\:$framework
osgi.bundles=$bundles
osgi.bundles.defaultStartLevel=4
eclipse.ignoreApp=false
INI
run() {  # application arguments...
    application=$1
    shift
    "$java" -jar "$launcher" -configuration "file:$work/configuration" -nosplash -consoleLog \
        -application "$application" "$@"
}

case "${1:-}" in
publish)
    [ $# -eq 4 ] || { echo "usage: scripts/p2.sh publish SOURCE REPOSITORY NAME" >&2; exit 2; }
    source="$(cd "$2" && pwd)"
    mkdir -p "$3"
    repository="$(cd "$3" && pwd)"
    run org.eclipse.equinox.p2.publisher.FeaturesAndBundlesPublisher -source "$source" \
        -metadataRepository "file:$repository" -artifactRepository "file:$repository" -publishArtifacts \
        -metadataRepositoryName "$4" -artifactRepositoryName "$4" \
        >"$work/publish.log" 2>&1 || { cat "$work/publish.log" >&2; exit 1; }
    grep -q 'Generation completed with success' "$work/publish.log" || { cat "$work/publish.log" >&2; exit 1; }
    # The one thing of the repository that is not its contents: when it was
    # written (milliseconds). Both files are plain XML (no -compress).
    stamp="$(( ${SOURCE_DATE_EPOCH:-0} * 1000 ))"
    for file in content.xml artifacts.xml; do
        sed -i "s|<property name='p2.timestamp' value='[0-9]*'/>|<property name='p2.timestamp' value='$stamp'/>|" \
            "$repository/$file"
        grep -q "<property name='p2.timestamp' value='$stamp'/>" "$repository/$file" ||
            { echo "p2: $file has no time stamp to set" >&2; exit 1; }
    done
    ;;
director)
    shift
    run org.eclipse.equinox.p2.director "$@"
    ;;
*)
    echo "usage: scripts/p2.sh publish SOURCE REPOSITORY NAME | director ARGUMENTS..." >&2
    exit 2
    ;;
esac
