package com.vantrell.bench;

import java.util.Locale;

/**
 * One result, printed as one JSON object (the shape: scripts/bench_table.py, which makes the
 * table): the library's figure beside one Java way's, in one unit, with their ratio (library /
 * Java), the target when there is one, the system's own cost (the floor, when known) and the Java
 * heap bytes each allocated per unit when measured.
 */
final class Row {
    final String measurement;
    final String javaWay;
    final String unit;
    final double library;
    final double java;
    final String target;
    final double floor;
    final double libraryAllocated;
    final double javaAllocated;
    final String notes;

    Row(String measurement, String javaWay, String unit, double library, double java, String target, double floor,
        double libraryAllocated, double javaAllocated, String notes) {
        this.measurement = measurement;
        this.javaWay = javaWay;
        this.unit = unit;
        this.library = library;
        this.java = java;
        this.target = target;
        this.floor = floor;
        this.libraryAllocated = libraryAllocated;
        this.javaAllocated = javaAllocated;
        this.notes = notes;
    }

    double ratio() {
        return java > 0 ? library / java : Double.NaN;
    }

    /** "met", "missed" or "" when the row has no target ("<= x" on the ratio). */
    String verdict() {
        if (target.isEmpty()) {
            return "";
        }
        double limit = Double.parseDouble(target.replace("<=", "").trim());
        return ratio() <= limit ? "met" : "missed";
    }

    String json(String arch, String jvm) {
        return "{\"bench\":\"java\",\"arch\":" + quote(arch) + ",\"jvm\":" + quote(jvm)
            + ",\"measurement\":" + quote(measurement) + ",\"java_way\":" + quote(javaWay)
            + ",\"unit\":" + quote(unit) + ",\"library\":" + number(library) + ",\"java\":" + number(java)
            + ",\"ratio\":" + number(ratio()) + ",\"target\":" + quote(target) + ",\"verdict\":" + quote(verdict())
            + ",\"floor\":" + number(floor) + ",\"floor_ratio\":" + number(floor > 0 ? floor / java : -1)
            + ",\"library_alloc_bytes\":" + number(libraryAllocated) + ",\"java_alloc_bytes\":"
            + number(javaAllocated) + ",\"notes\":" + quote(notes) + "}";
    }

    private static String number(double value) {
        return Double.isNaN(value) || value < 0 ? "null" : String.format(Locale.ROOT, "%.6g", value);
    }

    private static String quote(String text) {
        StringBuilder out = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20) {
                out.append(String.format(Locale.ROOT, "\\u%04x", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.append('"').toString();
    }
}
