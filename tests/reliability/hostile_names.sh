#!/bin/sh
# A folder made from the Linux side, holding the names real folders hold
# that the ordinary Win32 path form rewrites: trailing dots and spaces,
# reserved device names, a path longer than 260 characters. Each file's
# size differs from every other's, so a test can tell which file a native
# reached. The round-trip test lists it through the library and passes the
# listing's own names back (Wine shows the Linux root as Z:).
#   hostile_names.sh setup|cleanup FOLDER
set -eu
action=$1 folder=$2
case "$action" in
setup)
    rm -rf "$folder"
    mkdir -p "$folder"
    i=0
    file() {
        i=$((i + 1))
        # the name, then i*100 more bytes: sizes never meet
        { printf '%s' "$(basename "$1")"; head -c $((i * 100)) /dev/zero | tr '\0' '-'; } >"$folder/$1"
    }
    for name in victim. victim 'trail ' trail nul con.txt aux com1 lpt1 'conin$' ... plain.txt; do file "$name"; done
    mkdir "$folder/dir." "$folder/dir" "$folder/con"
    file 'con/inner.'
    file 'dir./inner'
    long=$(printf '%0200d' 0 | tr 0 L)
    mkdir "$folder/$long"
    file "$long/$(printf '%080d' 0 | tr 0 F)"
    ;;
cleanup)
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 setup|cleanup FOLDER" >&2
    exit 2
    ;;
esac
