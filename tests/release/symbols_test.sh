#!/bin/sh
# The shipped DLL carries no symbols of its own but a debug link to
# vantrell.dll.debug beside it (with that file's CRC), and that file maps an
# export's address back to its function and source line, as a crash address
# from a user's machine would be read.
# usage: symbols_test.sh <binutils prefix, e.g. /usr/bin/x86_64-w64-mingw32-> <vantrell.dll> <x86|x64>
set -u
binutils=$1 dll=$2 arch=$3
symbols=$dll.debug
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

[ -f "$symbols" ] || { echo "FAILED: no $symbols" >&2; exit 1; }
if "${binutils}objdump" -h "$dll" | grep -q '\.debug_'; then fail "the DLL holds debugging sections"; fi
"${binutils}nm" "$dll" 2>&1 | grep -q 'no symbols' || fail "the DLL holds a symbol table"

# .gnu_debuglink: the file's name, zero padding to 4 bytes, its CRC-32 (little-endian).
"${binutils}objdump" -s -j .gnu_debuglink "$dll" | python3 -c '
import re, struct, sys, zlib
words = [w for line in sys.stdin for w in re.findall(r"^ [0-9a-f]+ ((?:[0-9a-f]{2,8} ?)+)", line)]
link = bytes.fromhex("".join(words).replace(" ", ""))
name = link.split(b"\0", 1)[0]
crc_at = (len(name) + 4) // 4 * 4
crc = struct.unpack_from("<I", link, crc_at)[0] if len(link) >= crc_at + 4 else None
actual = zlib.crc32(open(sys.argv[1], "rb").read())
if name != b"vantrell.dll.debug" or crc != actual:
    sys.exit("FAILED: debug link %r crc %s, the symbols file has crc %08x" % (name, crc, actual))
print("debug link: %s, crc %08x" % (name.decode(), crc))
' "$symbols" || failed=1

# The address of nInitStatic's export: ImageBase + its RVA in the export table.
native=nInitStatic
image_base=$("${binutils}objdump" -p "$dll" | awk '$1 == "ImageBase" { print $2 }')
# (binutils 2.40 lists a name as "[   6] NAME", 2.44 as "[   6] +base[   7]  0006 NAME": the
# first number is the name's entry in the export address table in both)
index=$("${binutils}objdump" -p "$dll" |
    sed -n "s/^[[:space:]]*\[ *\([0-9]*\)\]\( +base\[ *[0-9]*\] *[0-9a-f]*\)\{0,1\} _*Java_com_vantrell_internal_io_BaseFileSystem_$native\(@[0-9]*\)*$/\1/p")
rva=$("${binutils}objdump" -p "$dll" | sed -n "s/^[[:space:]]*\[ *$index\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA$/\1/p")
[ -n "$image_base" ] && [ -n "$index" ] && [ -n "$rva" ] || { echo "FAILED: no export $native in $dll" >&2; exit 1; }
address=$(printf '0x%x' $((0x$image_base + 0x$rva)))
echo "$arch: $native exported at $address (ImageBase 0x$image_base + RVA 0x$rva)"

mapped=$("${binutils}addr2line" -f -e "$symbols" "$address")
echo "$mapped"
function=$(printf '%s\n' "$mapped" | sed -n 1p)
line=$(printf '%s\n' "$mapped" | sed -n 2p)
# (a 32-bit symbol may carry the C prefix and the stdcall argument bytes: _...nInitStatic@8)
printf '%s\n' "$function" | grep -Eqx "_?Java_com_vantrell_internal_io_BaseFileSystem_$native(@[0-9]+)?" ||
    fail "$address maps to '$function'"
# (the exports are generated from natives.table into the build's natives_exports.cpp)
printf '%s\n' "$line" | grep -Eq '(^|/)generated/natives_exports\.cpp:[1-9][0-9]*$' || fail "$address maps to line '$line'"
# Without the symbols file beside it the DLL knows its exports' names only.
alone=$(mktemp -d) && cp "$dll" "$alone/"
stripped=$("${binutils}addr2line" -f -e "$alone/$(basename "$dll")" "$address" | sed -n 2p)
rm -rf "$alone"
case $stripped in "??:"*) ;; *) fail "the DLL alone maps $address to '$stripped'" ;; esac
exit $failed
