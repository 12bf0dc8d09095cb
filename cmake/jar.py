#!/usr/bin/env python3
"""Writes a jar whose bytes depend on its contents only: the manifest first,
then the entries sorted by name, every one with the same time stamp and
permissions. Manifest lines are wrapped at 72 bytes as the jar format wants.

usage: jar.py OUT.jar --manifest HEADERS [--file NAME=PATH]... [--tree DIR]...
HEADERS holds the manifest's headers, "Name: value" one a line, without
Manifest-Version. A --tree adds every file below DIR under its path relative
to DIR.
"""
import argparse
import os
import sys
import zipfile

# 1980-02-01: the earliest DOS date that no time zone moves before 1980.
STAMP = (1980, 2, 1, 0, 0, 0)


def manifest(headers):
    lines = []
    for header in ["Manifest-Version: 1.0"] + headers:
        raw = header.encode("utf-8")
        lines.append(raw[:72])
        raw = raw[72:]
        while raw:
            lines.append(b" " + raw[:71])
            raw = raw[71:]
    return b"".join(line + b"\r\n" for line in lines) + b"\r\n"


def entry(name):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3
    info.external_attr = 0o644 << 16
    return info


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("jar")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--file", action="append", default=[])
    parser.add_argument("--tree", action="append", default=[])
    args = parser.parse_args()
    files = {}
    for argument in args.file:
        name, _, path = argument.partition("=")
        files[name] = path
    for tree in args.tree:
        for folder, _, names in os.walk(tree):
            for name in names:
                path = os.path.join(folder, name)
                files[os.path.relpath(path, tree).replace(os.sep, "/")] = path
    files.pop("META-INF/MANIFEST.MF", None)
    os.makedirs(os.path.dirname(os.path.abspath(args.jar)), exist_ok=True)
    partial = args.jar + ".partial"
    with zipfile.ZipFile(partial, "w") as jar:
        with open(args.manifest, encoding="utf-8") as headers:
            lines = [line.rstrip("\n") for line in headers if line.strip()]
        jar.writestr(entry("META-INF/MANIFEST.MF"), manifest(lines), compresslevel=9)
        for name in sorted(files):
            with open(files[name], "rb") as source:
                jar.writestr(entry(name), source.read(), compresslevel=9)
    os.replace(partial, args.jar)


if __name__ == "__main__":
    sys.exit(main())
