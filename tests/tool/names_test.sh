#!/bin/bash
# Names and files that only Linux makes, given to the tool through the
# wrapper as a user types them: the tool acts on the entry named, or
# refuses and says why; it never acts on another one, and says what it did.
#   names_test.sh WINE_RUN VANTRELL_EXE
. "$(dirname "$0")/script_support.sh"
"$wine_run" --start
wine_run="$(realpath "$wine_run")" tool="$(realpath "$tool")"
cd "$scratch" || exit 1

# expect NAME STATUS TEXT ARGS...: runs the tool with ARGS in $scratch; its
# exit code is STATUS and its output holds TEXT. Sets $said.
expect() {
    local name="$1" want="$2" text="$3"
    shift 3
    said="$("$wine_run" "$tool" "$@" 2>&1)"
    local got=$?
    check "$name" "$([ "$got" = "$want" ] && grep -qF -- "$text" <<<"$said" && echo yes)" "exit $got: $said"
}
# The contents of file $1, or "missing".
contents() { if [ -f "$1" ]; then cat "$1"; else echo missing; fi; }

echo source >a.txt
echo lower >abc.txt
echo upper >ABC.txt
echo victim >victim.txt
mkdir folderA into into/a.txt unicode-ünï
: >nul
: >unicode-ünï/nul
: >"trail."
: >"trail "
: >trail
: >"what?"
: >"star*"
: >"back\\slash"
mkfifo fifo
ln -s a.txt file-link
ln -s folderA folder-link
ln -s nowhere dangling-link
long90="$(printf '名%.0s' $(seq 90))"
long95="$(printf '名%.0s' $(seq 95))"

# A source that is not a file, and a name the tool cannot be given as meant.
expect "a pipe from the shell is refused" 2 "what the calling shell has open" cp <(echo piped) piped.txt
expect "a named pipe is refused" 2 "is a pipe, not a file" cp fifo fifo.txt
expect "a device is refused" 2 "is a device, not a file" cp /dev/zero zero.txt
expect "a Linux name holding a backslash is refused" 2 "holding a backslash" stat "$scratch/back\\slash"
check "nothing was made from them" \
    "$([ ! -e piped.txt ] && [ ! -e fifo.txt ] && [ ! -e zero.txt ] && echo yes)" "$(ls)"

# A Linux name that starts like a drive-relative Windows path (z:x) is that
# path for Windows (the file x in drive Z:'s current folder): beside an
# entry of that name it is refused, and neither file is touched.
echo KEEP-x >x
echo KEEP-zx >z:x
for command in "cp a.txt z:x" "mv z:x moved.txt" "trash z:x" "touch z:x"; do
    # shellcheck disable=SC2086 # the command's words
    expect "$command: refused beside the Linux entry z:x" 2 "reads it as a path on drive z:" $command
done
check "x and z:x are as they were" \
    "$([ "$(contents x)" = KEEP-x ] && [ "$(contents z:x)" = KEEP-zx ] && [ ! -e moved.txt ] && echo yes)" "$(ls)"

# A folder never replaces a file, nor a file a folder.
expect "mv of a folder onto a file is refused" 2 "cannot replace the file" mv folderA victim.txt
expect "cp of a file onto a folder of its name is refused" 2 "cannot replace the folder" cp a.txt into
check "the file and the folders are as they were" \
    "$([ "$(contents victim.txt)" = victim ] && [ -d folderA ] && [ -d into/a.txt ] && echo yes)" "$(ls -la)"

# A name longer than the Linux file system keeps is refused before anything
# is written: two such names never become one.
expect "a 270-byte name is refused" 2 "has 270 bytes in UTF-8" cp a.txt "$long90"
expect "a 285-byte name is refused, also with --no-replace" 2 "has 285 bytes" cp a.txt "$long95" --no-replace
check "no name cut short was made" "$(ls | grep -q '^名' || echo yes)" "$(ls)"

# A name with a case twin beside it is refused by every changing command;
# reading it reads that very file.
for args in "trash ABC.txt" "mv ABC.txt moved.txt" "mv abc.txt moved.txt" "cp a.txt ABC.txt" \
    "touch ABC.txt" "attrib ABC.txt +r" "ln -s a.txt ABC.txt"; do
    read -r -a words <<<"$args"
    expect "$args: refused for the case twin" 2 "differ in letter case only (ABC.txt, abc.txt)" "${words[@]}"
done
check "both twins are there with their own contents" \
    "$([ "$(contents abc.txt)" = lower ] && [ "$(contents ABC.txt)" = upper ] && [ ! -e moved.txt ] && echo yes)"
expect "stat of a twin reads that twin" 0 "size      6 bytes" stat ABC.txt
# A name that is not there, beside one that differs from it in letter case
# only, is that other one for Windows: a changing command is refused (a
# rename that changes only the letter case of the same file goes on).
mkdir caseonly
echo first >caseonly/a.txt
echo second >caseonly/b.txt
for args in "mv caseonly/a.txt caseonly/B.TXT" "cp caseonly/a.txt caseonly/B.TXT" "trash caseonly/B.TXT" \
    "touch caseonly/B.TXT" "ln -s a.txt caseonly/B.TXT"; do
    read -r -a words <<<"$args"
    expect "$args: refused beside b.txt" 2 "holds b.txt, whose name differs in letter case only" "${words[@]}"
done
check "a.txt and b.txt are as they were, and no B.TXT was made" \
    "$([ "$(contents caseonly/a.txt)" = first ] && [ "$(contents caseonly/b.txt)" = second ] &&
        [ "$(ls caseonly | tr '\n' ' ')" = "a.txt b.txt " ] && echo yes)" "$(ls -la caseonly)"
# (Wine does not rename when only the letter case changes: the tool says so, 4.)
expect "mv caseonly/a.txt caseonly/A.TXT: a rename of the letter case goes on" 4 "the name is still a.txt" \
    mv caseonly/a.txt caseonly/A.TXT

# Device names and names ending in a dot or a space are those files.
expect "stat of nul in a folder with a name outside ASCII" 0 "size      0 bytes" stat "$scratch/unicode-ünï/nul"
expect "stat of its Z: form" 0 "size      0 bytes" stat "Z:${scratch//\//\\}\\unicode-ünï\\nul"
expect "trash nul says why the shell never gets it" 1 "'nul' names a device in the shell's ordinary form" trash nul
expect "trash trail. says why the shell never gets it" 1 "'trail.' ends in a dot or a space" trash "trail."
check "nul and trail. are still there" "$([ -e nul ] && [ -e "trail." ] && echo yes)"

# ls: names Windows cannot open are named; a name ending in a space stands
# in quotes.
expect "ls names what Windows cannot open" 0 "cannot open them: back\\slash, star*, what?" ls
check "ls says which link Wine leaves out" "$(grep -qF "not listed: dangling-link" <<<"$said" && echo yes)" "$said"
check "ls shows 'trail ' apart from trail" "$(grep -q "  'trail '$" <<<"$said" && grep -q "  trail$" <<<"$said" &&
    echo yes)" "$said"

for name in "what?" "star*" $'two\nlines'; do
    : >"$name"
    expect "${name/$'\n'/\\n}: refused, as Windows cannot open it" 2 "allows in no name" trash "$name"
    check "${name/$'\n'/\\n} is still there" "$([ -e "$name" ] && echo yes)"
done
expect "a Windows spelling with forward slashes goes as typed" 0 "size      7 bytes" stat "//?/Z:$scratch/a.txt"

# Linux symbolic links, which Wine shows as what they point to.
expect "readlink of a link to a file says how Wine shows it" 1 "Wine shows a Linux symbolic link to a file" \
    readlink file-link
expect "readlink of a link to a folder says what Wine lacks" 4 "Wine has no reparse data to read" readlink folder-link

for args in "mv file-link moved-link" "trash file-link" "mv folder-link moved-link" "attrib file-link +r"; do
    read -r -a words <<<"$args"
    expect "$args: refused, since Wine would act on what the link points to" 2 "is a Linux symbolic link" "${words[@]}"
done
check "the links and what they point to are as they were" \
    "$([ -L file-link ] && [ -L folder-link ] && [ "$(contents a.txt)" = source ] && [ -d folderA ] &&
        [ ! -e moved-link ] && echo yes)" "$(ls -la)"

# Moves within one file system.
mkdir big
expect "mv DIR NEW/ renames the folder" 0 "renamed the folder" mv big big2/
check "the folder is big2" "$([ -d big2 ] && [ ! -e big ] && echo yes)" "$(ls -d big*)"
check "a folder's rename names no size" "$(grep -q "renamed the folder" <<<"$said" && ! grep -q bytes <<<"$said" &&
    echo yes)" "$said"

# A sparse file: the copy fills its holes, and says so.
truncate -s 64M sparse.bin
expect "cp of a sparse file says that the holes were filled" 0 "is sparse" cp sparse.bin sparse-copy.bin
rm -f sparse-copy.bin

# Two copies onto one destination at once: each reports what it wrote.
truncate -s 512M large.bin
"$wine_run" "$tool" cp large.bin race.bin >/dev/null 2>&1 &
large_copy=$!
for _ in $(seq 400); do [ "$(stat -c %s race.bin 2>/dev/null || echo 0)" -gt 50000000 ] && break; sleep 0.01; done
expect "a copy beside another one onto the same file reports its own size" 0 "copied 7 bytes" cp a.txt race.bin
wait $large_copy
rm -f large.bin race.bin

# A file on another file system than the trash folder: Wine copies it into
# its trash (only a folder there would it delete for good).
other="$(mktemp -d /dev/shm/vantrell-names.XXXXXX 2>/dev/null)"
if [ -n "$other" ] && [ "$(stat -c %d "$other")" != "$(stat -c %d "$scratch")" ]; then
    mkdir data
    echo keep >"$other/far.txt"
    XDG_DATA_HOME="$scratch/data" expect "a file on another file system goes to the trash" 0 \
        "moved to the recycle bin" trash "$other/far.txt"
    check "it is in the trash folder, whole" "$([ "$(contents data/Trash/files/far.txt)" = keep ] && echo yes)"
    rm -rf "$other"
else
    echo "skip  no second file system in /dev/shm"
fi

verdict
