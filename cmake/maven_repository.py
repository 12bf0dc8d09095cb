#!/usr/bin/env python3
"""Lays out a Maven repository of bundles as the platform's own bundles are
published: GROUP/ARTIFACT/VERSION/ with the pom, the jar, its -sources.jar and
-javadoc.jar, each beside its .md5, .sha1, .sha256 and .sha512, and the
artifact's maven-metadata.xml with its checksums. Nothing in it depends on
when it was written.

usage: maven_repository.py OUT GROUP VERSION
           (--artifact ID NAME JAR SOURCES JAVADOC [--depends ID])...
A --depends makes the artifact's pom depend on another one of the same group
and version (a fragment on its host).
"""
import hashlib
import os
import shutil
import sys
from xml.sax.saxutils import escape

DIGESTS = {"md5": hashlib.md5, "sha1": hashlib.sha1, "sha256": hashlib.sha256, "sha512": hashlib.sha512}


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)
    for suffix, digest in DIGESTS.items():
        with open(f"{path}.{suffix}", "w", encoding="ascii") as out:
            out.write(digest(data).hexdigest())


def pom(group, artifact, version, name, depends):
    dependencies = ""
    if depends:
        dependencies = (
            "  <dependencies>\n    <dependency>\n"
            f"      <groupId>{group}</groupId>\n      <artifactId>{depends}</artifactId>\n"
            f"      <version>{version}</version>\n    </dependency>\n  </dependencies>\n"
        )
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<project xmlns="http://maven.apache.org/POM/4.0.0"'
        ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"\n'
        '    xsi:schemaLocation="http://maven.apache.org/POM/4.0.0 https://maven.apache.org/xsd/maven-4.0.0.xsd">\n'
        "  <modelVersion>4.0.0</modelVersion>\n"
        f"  <groupId>{group}</groupId>\n  <artifactId>{artifact}</artifactId>\n  <version>{version}</version>\n"
        f"  <packaging>jar</packaging>\n  <name>{escape(name)}</name>\n{dependencies}</project>\n"
    ).encode("utf-8")


def metadata(group, artifact, version):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n<metadata>\n'
        f"  <groupId>{group}</groupId>\n  <artifactId>{artifact}</artifactId>\n"
        f"  <versioning>\n    <latest>{version}</latest>\n    <release>{version}</release>\n"
        f"    <versions>\n      <version>{version}</version>\n    </versions>\n  </versioning>\n</metadata>\n"
    ).encode("utf-8")


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    out, group, version = argv[1:4]
    rest = argv[4:]
    artifacts = []
    while rest:
        if rest[0] == "--artifact" and len(rest) >= 6:
            artifacts.append({"id": rest[1], "name": rest[2], "files": rest[3:6], "depends": None})
            rest = rest[6:]
        elif rest[0] == "--depends" and len(rest) >= 2 and artifacts:
            artifacts[-1]["depends"] = rest[1]
            rest = rest[2:]
        else:
            print(f"maven_repository.py: unexpected argument {rest[0]!r}\n{__doc__}", file=sys.stderr)
            return 2
    shutil.rmtree(out, ignore_errors=True)
    for artifact in artifacts:
        base = os.path.join(out, *group.split("."), artifact["id"])
        folder = os.path.join(base, version)
        os.makedirs(folder)
        stem = os.path.join(folder, f"{artifact['id']}-{version}")
        write(f"{stem}.pom", pom(group, artifact["id"], version, artifact["name"], artifact["depends"]))
        for suffix, path in zip(("", "-sources", "-javadoc"), artifact["files"]):
            with open(path, "rb") as source:
                write(f"{stem}{suffix}.jar", source.read())
        write(os.path.join(base, "maven-metadata.xml"), metadata(group, artifact["id"], version))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
