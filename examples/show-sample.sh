# Sourced by run-sample.sh and run-product.sh: show_sample DEFAULT_PNG NAME
# runs the caller's run_window function, which takes the command that starts
# a Windows program and reads $screenshot (the Windows path of the PNG to
# save, or empty). On the caller's display (DISPLAY set, no
# VANTRELL_SAMPLE_SCREENSHOT) it is an ordinary window in a Wine prefix of
# its own (build/sample/wineprefix); otherwise it runs on the 64-bit build's
# Xvfb display and must save the PNG (VANTRELL_SAMPLE_SCREENSHOT, or
# DEFAULT_PNG).
show_sample() {
    if [ -n "${DISPLAY:-}" ] && [ -z "${VANTRELL_SAMPLE_SCREENSHOT:-}" ]; then
        screenshot=""
        export WINEPREFIX="$root/build/sample/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        mkdir -p "$WINEPREFIX"
        run_window wine
        return
    fi
    target="${VANTRELL_SAMPLE_SCREENSHOT:-$1}"
    mkdir -p "$(dirname "$target")"
    target="$(cd "$(dirname "$target")" && pwd)/$(basename "$target")"
    screenshot="Z:$(printf '%s' "$target" | tr '/' '\\')"
    rm -f "$target"
    run_window "$root/build/win64/wine-run"
    if [ ! -s "$target" ]; then
        echo "$2: the sample saved no screenshot" >&2
        exit 1
    fi
    echo "$2: the window with the context menu open is in $target"
}
