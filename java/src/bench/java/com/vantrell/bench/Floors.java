package com.vantrell.bench;

import java.util.HashMap;
import java.util.Map;

/**
 * The system's own cost of a measurement, from the C++ benchmarks' plain system loops over the same
 * folders and files (given as --floor KEY=VALUE, in the row's unit): what no library can go below,
 * so floor / Java way is the best ratio any library could reach.
 */
final class Floors {
    private final Map<String, Double> values = new HashMap<>();

    void put(String keyAndValue) {
        int equals = keyAndValue.indexOf('=');
        if (equals < 0) {
            throw new IllegalArgumentException("--floor KEY=VALUE, not " + keyAndValue);
        }
        values.put(keyAndValue.substring(0, equals), Double.parseDouble(keyAndValue.substring(equals + 1)));
    }

    /** The floor of KEY, or -1 when none was given. */
    double get(String key) {
        Double value = values.get(key);
        return value == null ? -1 : value;
    }
}
