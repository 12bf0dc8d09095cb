#!/bin/sh
# The places outside the Windows process that the transfer tests use:
# a drive of the build's Wine prefix on another Linux filesystem (a folder
# on a tmpfs, so that a move onto it crosses volumes), and a data folder
# that exists, where Wine's shell keeps its recycle bin ($XDG_DATA_HOME).
#   places.sh setup   BUILD_DIR DRIVE_LETTER TMPFS_FOLDER DATA_FOLDER
#   places.sh cleanup BUILD_DIR DRIVE_LETTER TMPFS_FOLDER DATA_FOLDER
set -eu
action=$1 build=$2 letter=$3 volume=$4 data=$5
link="$build/wineprefix/dosdevices/$letter:"
case "$action" in
setup)
    "$build/wine-run" --start
    mkdir -p "$volume" "$data"
    ln -sfn "$volume" "$link"
    echo "drive $letter: -> $volume ($(stat -f -c %T "$volume")); XDG_DATA_HOME=$data"
    ;;
cleanup)
    rm -f "$link"
    rm -rf "$volume" "$data"
    ;;
*)
    echo "usage: $0 setup|cleanup BUILD_DIR DRIVE_LETTER TMPFS_FOLDER DATA_FOLDER" >&2
    exit 2
    ;;
esac
