#!/usr/bin/env python3
"""Makes the benchmark tables of docs/benchmarks.md from the JSON lines the benchmarks print.

    scripts/bench_table.py [FILE...]     (standard input when no file is named)

Every line of the input is one JSON object, of one of two shapes:

  The machine, once, first (scripts/bench.sh writes it):
    {"machine": "15 CPUs, AMD EPYC 7B13, wine-8.0 (Debian 8.0~repack-4)",
     "date": "2026-12-24", "runs": 5}

  One measurement, one row of the table, in the order they come:
    {"measurement": "listing plain, 1000 entries",   what was measured
     "unit": "us/entry",                             of both figures
     "library": 6.78,                                through vantrell.dll
     "floor": 5.23,                                  the plain system loop; null when there is none
     "target": "<= 1.25",                            "" when there is none
     "notes": "12.1 JNI calls/entry"}                "" when there are none

  One measurement of the Java benchmark (java/src/bench), a row of a second
  table: the fields above (floor: the system's own cost from the C++
  benchmarks' plain loops, null when there is none) and
    {"java_way": "Files.walkFileTree, depth 1",      what a Java program would write instead
     "java": 8.49,                                   its figure, in the same unit
     "library_alloc_bytes": 108,                     Java heap bytes allocated per unit; null when not measured
     "java_alloc_bytes": 528}
  and the machine line may carry "jvm": the Windows JVM's version.

The ratio is library / floor, always (a time per entry, a throughput or a
memory size alike: the target says which way is better). Figures are plain
JSON numbers in the unit named; the formatter rounds them by their unit.
Anything that is not such a line is an error: nothing is read from free text.
"""
import json
import sys

# Digits after the point, by unit; other units get three significant digits.
DIGITS = {"us/entry": 2, "us": 2, "ms": 1, "s": 3, "MiB/s": 0, "MiB": 1}


def figure(value, unit):
    if value is None:
        return "-"
    digits = DIGITS.get(unit)
    number = f"{value:.{digits}f}" if digits is not None else f"{value:.3g}"
    return f"{number} {unit}"


def rows(lines):
    machine = None
    measurements = []
    java_rows = []
    for number, line in enumerate(lines, 1):
        if not line.strip():
            continue
        try:
            item = json.loads(line)
        except ValueError:
            raise SystemExit(f"bench_table: line {number} is not JSON: {line.rstrip()}")
        if not isinstance(item, dict):
            raise SystemExit(f"bench_table: line {number} is not a JSON object")
        if "machine" in item:
            machine = item
        elif {"measurement", "unit", "library"} <= item.keys():
            (java_rows if "java_way" in item else measurements).append(item)
        else:
            raise SystemExit(f"bench_table: line {number} is neither a machine nor a measurement: {line.rstrip()}")
    return machine, measurements, java_rows


def cells_line(cells):
    return "| " + " | ".join(str(c).replace("|", "\\|").replace("\n", " ") for c in cells) + " |"


def ratio_text(numerator, denominator):
    return f"{numerator / denominator:.2f}" if numerator is not None and denominator else "-"


def java_table(java_rows):
    """The library against the Java platform's ways: ratio library / Java way, floor / Java way."""
    out = ["| Measurement | Java way | vantrell.dll | Java way's figure | Ratio | Target | System floor"
           " | Floor / Java way | Heap bytes per unit, library / Java | Notes |",
           "|---|---|---|---|---|---|---|---|---|---|"]
    for m in java_rows:
        unit, library, java, floor = m["unit"], m["library"], m.get("java"), m.get("floor")
        allocated = "-"
        if m.get("library_alloc_bytes") is not None and m.get("java_alloc_bytes") is not None:
            allocated = f"{m['library_alloc_bytes']:.0f} / {m['java_alloc_bytes']:.0f}"
        target = m.get("target", "")
        if target and m.get("verdict"):
            target = f"{target} {m['verdict']}"
        out.append(cells_line([m["measurement"], m["java_way"], figure(library, unit), figure(java, unit),
                               ratio_text(library, java), target, figure(floor, unit), ratio_text(floor, java),
                               allocated, m.get("notes", "")]))
    return out


def table(machine, measurements, java_rows=()):
    out = []
    if machine:
        out.append(f"Machine: {machine['machine']}, {machine['date']}")
        if machine.get("jvm"):
            out.append(f"JVM: {machine['jvm']}")
        together = "library and Java ways in one JVM process" if java_rows and not measurements else \
            "library and floor measured side by side in one process"
        out.append(f"Medians of {machine['runs']} runs, {together}.")
        out.append("")
    if java_rows and not measurements:
        return "\n".join(out + java_table(java_rows))
    out.append("| Measurement | vantrell.dll | Plain system loop | Ratio | Target | Notes |")
    out.append("|---|---|---|---|---|---|")
    for m in measurements:
        unit, library, floor = m["unit"], m["library"], m.get("floor")
        ratio = f"{library / floor:.2f}" if floor else "-"
        cells = [m["measurement"], figure(library, unit), figure(floor, unit), ratio,
                 m.get("target", ""), m.get("notes", "")]
        out.append(cells_line(cells))
    if java_rows:
        out.append("")
        out.extend(java_table(java_rows))
    return "\n".join(out)


def main(paths):
    lines = []
    for path in paths or ["-"]:
        with (sys.stdin if path == "-" else open(path, encoding="utf-8")) as f:
            lines.extend(f.readlines())
    print(table(*rows(lines)))


if __name__ == "__main__":
    main(sys.argv[1:])
