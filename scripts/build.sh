#!/bin/sh
# Configures and builds one preset (default win32) after setting the machine up.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${1:-win32}"
"$root/scripts/setup.sh"
cd "$root"
[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
