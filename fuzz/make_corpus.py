#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: fuzz/corpus/<target>/<case>.

Each seed is one valid or boundary form of what the target reads (see the
layout comment at the top of fuzz/<target>_fuzz.cpp). Run from anywhere:
    python3 fuzz/make_corpus.py
It rewrites only the files it names; inputs added by hand (regression-*)
stay. Seeds are small and the script is deterministic, so a rerun changes
nothing unless the cases below change.
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def utf16(text):
    return text.encode("utf-16-le", "surrogatepass")


def units(*values):
    return b"".join(struct.pack("<H", v) for v in values)


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ------------------------------------------------------------ reparse_data
SYMLINK, JUNCTION = 0xA000000C, 0xA0000003


def reparse(tag, sub_offset, sub_length, path=b"", print_offset=0, print_length=0, flags=0):
    header = struct.pack("<IHHHHHHI", tag, 12 + len(path), 0, sub_offset, sub_length,
                         print_offset, print_length, flags)
    return header + path


def link(substitute, printed, flags=0):
    sub, pr = utf16(substitute), utf16(printed)
    return reparse(SYMLINK, 0, len(sub), sub + pr, len(sub), len(pr), flags)


absolute = link("\\??\\C:\\data\\target.txt", "C:\\data\\target.txt")
reparse_cases = {
    "empty": b"",
    "tag-3-bytes": reparse(SYMLINK, 0, 0)[:3],
    "tag-only": reparse(SYMLINK, 0, 0)[:4],
    "header-cut-11": reparse(SYMLINK, 0, 0)[:11],
    "header-12": reparse(SYMLINK, 0, 0)[:12],
    "header-19": reparse(SYMLINK, 0, 0)[:19],
    "header-20-empty-name": reparse(SYMLINK, 0, 0),
    "absolute-link": absolute,
    "relative-link": link("..\\target", "..\\target", flags=1),
    "name-ends-at-last-byte": reparse(SYMLINK, 0, 16, utf16("\\??\\C:\\t")),
    "name-one-byte-past": reparse(SYMLINK, 0, 16, utf16("\\??\\C:\\t"))[:35],
    "second-name-first": reparse(SYMLINK, 8, 8, utf16("abcdefgh")),
    "odd-offset": reparse(SYMLINK, 1, 4, utf16("abc")),
    "odd-length": reparse(SYMLINK, 0, 3, utf16("abc")),
    "largest-fields": reparse(SYMLINK, 0xFFFE, 0xFFFE, utf16("abc")),
    "junction": reparse(JUNCTION, 0, 12, utf16("\\??\\C:\\") + b"\0\0"),
    "tag-without-bit-31": reparse(0x2000000C, 0, 4, utf16("ab")),
    "other-system-tag": reparse(0x80000017, 0, 4, utf16("ab")),
    # The whole 16 KiB buffer, the name ending at its last byte.
    "full-buffer": reparse(SYMLINK, 0, 16364, utf16("x" * 8182)),
}
for name, data in reparse_cases.items():
    write("reparse_data", name, data)

# ---------------------------------------------------------- system_message
# flags (1: prefix, 2: text), code, prefix length, text length, split, pattern.
def message(code, prefix=None, text=None, prefix_length=None, text_units=None):
    flags = (1 if prefix is not None else 0) | (2 if text is not None else 0)
    prefix_bytes = (prefix or "").encode("latin-1")
    text_bytes = utf16(text or "")
    if prefix_length is None:
        prefix_length = len(prefix_bytes)
    if text_units is None:
        text_units = len(text_bytes) // 2
    header = struct.pack("<BiHHB", flags, code, prefix_length, text_units, len(prefix_bytes))
    return header + prefix_bytes + text_bytes


MISSING = "The system cannot find the file specified.\r\n"
message_cases = {
    "text-only": message(2, text=MISSING),
    "copy-prefix": message(2, "CopyFile failed", MISSING),
    "colon-prefix": message(5, "Create context menu failed:", "Access is denied.\r\n"),
    "unknown-code": message(0x2A3B4C5D),
    "unknown-negative-code": message(-1599029040, "No valid paths found:"),
    "unknown-lowest-code": message(-2147483648),
    "empty-text-is-unknown": message(7, text=""),
    "stop-and-break": message(1, text=".\r\n"),
    "break-only": message(1, text="\r\n"),
    "two-stops": message(1, text="Two stops.."),
    "one-stop": message(1, text="."),
    "multi-line": message(1, text="one\r\ntwo.\r\n"),
    "non-ascii": message(2, "CopyFile failed", "\u30d5\u30a1\u30a4\u30eb\u3002\r\n"),
    "surrogates-lone-and-paired": message(2, text="a\U0001F600b\ud800c\udc00"),
    "latin1-prefix": message(2, "Pr\u00e9fixe:", "x"),
    # " '" + "text" + "'" after 2040 prefix bytes: exactly 2047 units, then one more.
    "bound-exact": message(2, "p", "text", prefix_length=2040),
    "bound-plus-one": message(2, "p", "text", prefix_length=2041),
    # The cut falls between the two halves of U+1F600.
    "bound-splits-pair": message(2, "p", "\U0001F600", prefix_length=2044),
    "bound-after-pair": message(2, "p", "\U0001F600", prefix_length=2043),
    "text-of-bound": message(2, text="y", text_units=2047),
    "text-over-bound": message(2, text="y", text_units=4095),
    "prefix-over-bound": message(2, "q", "t", prefix_length=4095),
}
for name, data in message_cases.items():
    write("system_message", name, data)

# ----------------------------------------------------------- modified_utf8
utf8_cases = {
    "empty": b"",
    "odd-byte": b"A",
    "ascii": utf16("plain text"),
    "zero-unit": units(0),
    "one-byte-edges": units(1, 0x7F),
    "two-byte-edges": units(0x80, 0x7FF),
    "three-byte-edges": units(0x800, 0xFFFF),
    "pair": utf16("\U0001F600"),
    "lone-high": units(0xD800),
    "lone-low": units(0xDFFF),
    "reversed-pair": units(0xDE00, 0xD83D),
    "japanese": utf16("\u30d5\u30a1\u30a4\u30eb\u3002"),
    "mixed-odd-tail": utf16("a\u00e9\u20ac\U0001F600") + b"\x01",
}
for name, data in utf8_cases.items():
    write("modified_utf8", name, data)

# ---------------------------------------------------------- thumbnail_path
path_cases = {
    "folder-and-file": "C:\\data\\photo.jpg",
    "drive-root-file": "C:\\photo.jpg",
    "unc": "\\\\server\\share\\photo.jpg",
    "shortest-usable": "a\\b",
    "no-backslash": "photo.jpg",
    "slashes-only": "C:/data/photo.jpg",
    "leading-backslash": "\\photo.jpg",
    "trailing-backslash": "C:\\data\\",
    "backslash-only": "\\",
    "two-backslashes": "\\\\",
    "zero-cuts-file-name": "C:\\data\\photo\0.jpg",
    "zero-before-last-backslash": "C:\\da\0\\x",
    "zero-after-backslash": "C:\\data\\\0photo",
    "zero-first": "\0C:\\data\\photo.jpg",
}
for name, text in path_cases.items():
    write("thumbnail_path", name, utf16(text))
write("thumbnail_path", "empty", b"")
write("thumbnail_path", "odd-byte", utf16("C:\\a\\b") + b"\x5c")
write("thumbnail_path", "long-folder", utf16("C:\\" + "d" * 2000 + "\\f"))

# ------------------------------------------------------------ item_id_list
def item(payload):
    return struct.pack("<H", len(payload) + 2) + payload


item_cases = {
    "empty": b"",
    "one-byte": b"\0",
    "terminator-only": b"\0\0",
    "one-child-item": item(b"\x32\x00photo.jpg\0") + b"\0\0",
    "two-odd-items-and-trailing-bytes": b"\x05\x00abc\x03\x00d\x00\x00\xee\xee",
    "no-terminator": item(b"abc"),
    "half-a-terminator": item(b"abc") + b"\0",
    "size-past-the-end": b"\x10\x00abc",
    "size-one-item": b"\x01\x00\x00",  # its high byte begins the terminator
    "largest-size": b"\xff\xff" + b"x" * 30,
    "item-ends-at-end": item(b"x" * 10),
    "large-item": item(b"z" * 4000) + b"\0\0",
}
for name, data in item_cases.items():
    write("item_id_list", name, data)
