#!/bin/bash
# trash under Wine without XDG_DATA_HOME: Wine's trash folder is then
# ~/.local/share/Trash of the HOME the program was started with (HOME itself
# does not reach Windows programs; Wine hands them the folder). The tool
# moves where Wine would, and refuses only where Wine would delete for good.
#   trash_home_test.sh WINE_RUN VANTRELL_EXE
. "$(dirname "$0")/script_support.sh"
# Wine's first program of a server makes ~/.local/share in its HOME: the
# server and its services start here, with the caller's HOME.
"$wine_run" --start

# name | folders made under the home | exit code | where the file ends
rows=(
    "data folder there|.local/share|0|trash"
    "trash folder there|.local/share/Trash/files|0|trash"
    "no data folder|.local|4|kept"
    "empty home||4|kept"
)
n=0
for row in "${rows[@]}"; do
    IFS='|' read -r name made code ends <<<"$row"
    n=$((n + 1))
    home="$scratch/home$n"
    mkdir -p "$home${made:+/$made}"
    file="$scratch/item$n.txt"
    echo keep >"$file"
    output="$(env -u XDG_DATA_HOME HOME="$home" "$wine_run" "$tool" trash "$file" 2>&1)"
    status=$?
    where=gone
    [ -f "$file" ] && where=kept
    [ -f "$home/.local/share/Trash/files/item$n.txt" ] && where=trash
    check "$name: exit $code, file $ends" "$([ "$status" = "$code" ] && [ "$where" = "$ends" ] && echo yes)" \
        "exit $status, file $where: $output"
done
verdict
