#!/bin/sh
# The release's repositories taken in by their own clients, as a consumer
# would, nothing reaching a registry:
#   consume-repositories.sh p2 RELEASE HOST VERSION WORK PLATFORM_BUNDLE...
#       the p2 director (scripts/p2.sh) installs the feature HOST from the p2
#       repository RELEASE, beside a repository of the platform's and the
#       application's bundles, once for each Windows architecture: each
#       install holds the host and exactly the fragment of its architecture
#       (and the host's source bundle where sources are asked for), byte for
#       byte the repository's
#   consume-repositories.sh maven RELEASE GROUP HOST VERSION WORK MAVEN_REPO
#       mvn dependency:get, offline, with checksums checked, resolves the jar,
#       sources and javadoc of the host and of each fragment from the Maven
#       repository RELEASE into a local repository of its own in WORK (begun
#       from a copy of MAVEN_REPO, which holds Maven's own plugins; nothing of
#       GROUP in it); a fragment brings its host along
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
fail() { echo "consume-repositories: $*" >&2; exit 1; }

case "${1:-}" in
p2)
    release=$2 host=$3 version=$4 work=$5
    shift 5
    rm -rf "$work"
    mkdir -p "$work/platform-source/plugins"
    cp "$@" "$work/platform-source/plugins/"
    "$root/scripts/p2.sh" publish "$work/platform-source" "$work/platform" "the platform and the application"
    # x86_64 as a target platform that takes sources (PDE's "include source"),
    # x86 without them.
    for case in x86_64:true x86:false; do
        arch=${case%%:*} sources=${case#*:}
        destination="$work/install-$arch"
        "$root/scripts/p2.sh" director -repository "file:$release,file:$work/platform" \
            -installIU "$host.feature.group" -destination "$destination" -profile vantrell -roaming \
            -profileProperties "org.eclipse.update.install.sources=$sources" \
            -p2.os win32 -p2.ws win32 -p2.arch "$arch" -addJREIU >"$work/director-$arch.log" 2>&1 ||
            { cat "$work/director-$arch.log" >&2; fail "the director could not install $host for $arch"; }
        installed=$(cd "$destination/plugins" && ls | grep -F "$host" | LC_ALL=C sort | tr '\n' ' ')
        expected="${host}.win32.win32.${arch}_$version.jar ${host}_$version.jar"
        [ "$sources" = false ] || expected="$expected ${host}.source_$version.jar"
        expected=$(printf '%s\n' $expected | LC_ALL=C sort | tr '\n' ' ')
        [ "$installed" = "$expected" ] || fail "win32/win32/$arch installed '$installed', not '$expected'"
        for jar in $expected; do
            cmp "$destination/plugins/$jar" "$release/plugins/$jar" || fail "$jar is not the repository's"
        done
        echo "win32/win32/$arch: $installed"
    done
    ;;
maven)
    release=$2 group=$3 host=$4 version=$5 work=$6 maven_repo=$7
    rm -rf "$work"
    mkdir -p "$work"
    cp -r "$maven_repo" "$work/local"
    rm -rf "$work/local/$(echo "$group" | tr . /)"
    host_jar="$work/local/$(echo "$group" | tr . /)/$host/$version/$host-$version.jar"
    group_path=$(echo "$group" | tr . /)
    for artifact in "$host.win32.win32.x86_64" "$host.win32.win32.x86" "$host"; do
        for classifier in "" sources javadoc; do
            coordinates="$group:$artifact:$version${classifier:+:jar:$classifier}"
            # -o with file: allowed: the release's file repository, and nothing else, is reached.
            mvn --batch-mode --offline --strict-checksums -Daether.offline.protocols=file \
                -Dmaven.repo.local="$work/local" dependency:get -Dartifact="$coordinates" \
                -DremoteRepositories="release::default::file://$release" >"$work/mvn.log" 2>&1 ||
                { cat "$work/mvn.log" >&2; fail "mvn dependency:get could not resolve $coordinates"; }
            path="$group_path/$artifact/$version/$artifact-$version${classifier:+-$classifier}.jar"
            cmp "$work/local/$path" "$release/$path" || fail "$coordinates is not the repository's"
            # The first fragment's pom brings the host along.
            [ -f "$host_jar" ] || fail "$coordinates did not bring $host along"
        done
        echo "resolved $group:$artifact:$version with its sources and javadoc"
    done
    ;;
*)
    fail "usage: consume-repositories.sh p2 ... | maven ..."
    ;;
esac
