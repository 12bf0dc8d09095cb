#!/usr/bin/env python3
"""The table of what each native does, returns and raises, read from the
Javadoc of the declarations (each native's first paragraph and its @return
and @throws tags), so that the documentation and the Javadoc say the same; a
native that declares IOException must document it, and one that documents it
must declare it.
The table lives in a documentation file between the two marker lines below.

usage: natives_errors.py --check DOC NATIVES_TABLE JAVA_SOURCE...   fails when DOC's table differs
       natives_errors.py --write DOC NATIVES_TABLE JAVA_SOURCE...   puts the table into DOC
NATIVES_TABLE (natives.table) gives each native's result with an exception.
"""
import re
import sys

NATIVE = re.compile(r"/\*\*(?P<doc>(?:(?!\*/).)*)\*/\s*public static native [\w\[\]<>.]+ (?P<name>n\w+)\((?P<rest>[^;]*);",
                    re.S)
TAG = re.compile(r"^@(\w+)\s*(.*)$")


def tags(doc):
    """The Javadoc's first paragraph and its block tags, each joined into one line."""
    lines = [re.sub(r"^\s*\*\s?", "", line) for line in doc.strip().splitlines()]
    body, found, current = [], [], None
    for line in lines:
        match = TAG.match(line.strip())
        if match:
            current = [match.group(1), match.group(2)]
            found.append(current)
        elif current:
            current[1] += " " + line.strip()
        else:
            body.append(line.strip())
    summary = " ".join(body).split("<p>", 1)[0].strip()
    return summary, [(name, " ".join(value.split())) for name, value in found]


def markdown(text):
    """Javadoc's inline code as Markdown's; a bar would split the table's cell."""
    text = re.sub(r"\{@(?:code|link) ([^}]*)\}", lambda m: "`" + m.group(1).split("#")[-1] + "`", text)
    text = re.sub(r"</?[pbi]>", "", text)
    return text.replace("|", "\\|")


BEGIN = "<!-- The table below is made from the declarations' Javadoc by cmake/natives_errors.py. -->\n"
END = "<!-- The end of the table made from the Javadoc. -->\n"


def placeholders(natives_table):
    """Each native's default result in natives.table, as the table shows it."""
    shown = {"-": "—", "null": "null", "false": "`false`", "true": "`true`"}
    found = {}
    with open(natives_table, encoding="utf-8") as rows:
        for row in rows:
            fields = row.split()
            if len(fields) >= 6 and not fields[0].startswith("#"):
                found[fields[1]] = shown.get(fields[5], fields[5])
    return found


def table(natives_table, sources):
    results = placeholders(natives_table)
    rows = []
    for path in sources:
        with open(path, encoding="utf-8") as source:
            for match in NATIVE.finditer(source.read()):
                summary, found = tags(match.group("doc"))
                documented = any(k == "throws" and v.startswith("IOException") for k, v in found)
                if documented != ("throws IOException" in match.group("rest")):
                    raise SystemExit(f"natives_errors.py: {match.group('name')} declares IOException only where its"
                                     " Javadoc has it, or the other way round")
                result = "; ".join(markdown(v) for k, v in found if k == "return") or "nothing (void)"
                raised = [f"`{v.split(' ', 1)[0]}` {markdown(v.split(' ', 1)[1]) if ' ' in v else ''}".strip()
                          for k, v in found if k == "throws"]
                name = match.group("name")
                rows.append((name, markdown(summary), result, results[name], "<br>".join(raised) or "nothing"))
    text = "| Native | What it does (guarded or open, its thread) | Returns | With an exception | Raises (class, message: when) |\n"
    text += "|---|---|---|---|---|\n"
    for name, summary, result, placeholder, raised in rows:
        text += f"| `{name}` | {summary} | {result} | {placeholder} | {raised} |\n"
    return text


def main(argv):
    if len(argv) < 5 or argv[1] not in ("--check", "--write"):
        print(__doc__, file=sys.stderr)
        return 2
    doc = argv[2]
    with open(doc, encoding="utf-8") as source:
        text = source.read()
    if BEGIN not in text or END not in text:
        print(f"natives_errors.py: {doc} has no marker lines for the table", file=sys.stderr)
        return 1
    before, rest = text.split(BEGIN, 1)
    current, after = rest.split(END, 1)
    wanted = table(argv[3], argv[4:])
    if argv[1] == "--write":
        with open(doc, "w", encoding="utf-8") as out:
            out.write(before + BEGIN + wanted + END + after)
        return 0
    if current != wanted:
        print(f"natives_errors.py: the table in {doc} is not the declarations' Javadoc; to update it:\n"
              f"  python3 {' '.join(['cmake/natives_errors.py', '--write'] + argv[2:])}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
