package com.vantrell.bridge;

import static com.vantrell.bridge.BridgeStats.windowsPath;

import com.vantrell.internal.io.BaseFileSystem;
import com.vantrell.internal.io.win32.FileSystem;
import com.vantrell.io.FileInfo;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.Locale;
import java.util.stream.Stream;

/**
 * Prints what a call through the bridge costs: a native with no JNI call
 * (the round trip to the host), and a listing whose JNI calls the bridge
 * counts (the cost per carried JNI call). Each as one JSON line of the
 * shape that scripts/bench_table.py describes.
 * usage: BridgeBench [entries] [label, e.g. "32-bit host"]
 */
public final class BridgeBench {
    private BridgeBench() {
    }

    private static void measurement(String what, double micros, String notes) {
        System.out.printf(Locale.ROOT,
                          "{\"measurement\": \"%s\", \"unit\": \"us\", \"library\": %.3f, \"floor\": null, "
                              + "\"target\": \"\", \"notes\": \"%s\"}%n",
                          what, micros, notes);
    }

    public static void main(String[] args) throws IOException {
        int entries = args.length > 0 ? Integer.parseInt(args[0]) : 2000;
        String label = args.length > 1 ? " (" + args[1] + ")" : "";
        Path folder = Files.createTempDirectory("vantrell-bench");
        try {
            for (int i = 0; i < entries; i++) {
                Files.write(folder.resolve(String.format("entry-%05d.txt", i)), new byte[i % 100]);
            }
            BaseFileSystem.nInitStatic();
            String pattern = windowsPath(folder) + "\\*";

            // The round trip: a native that makes no JNI call.
            int roundTrips = 5000;
            for (int i = 0; i < 500; i++) {
                FileSystem.nFindCloseChangeNotification(0);
            }
            long start = System.nanoTime();
            for (int i = 0; i < roundTrips; i++) {
                FileSystem.nFindCloseChangeNotification(0);
            }
            double roundTripMicros = (System.nanoTime() - start) / 1000.0 / roundTrips;

            for (int i = 0; i < 2; i++) {
                BaseFileSystem.nListFileInfos(pattern, 0, null, 64);
            }
            int listings = 5;
            long callsBefore = BridgeStats.jniCalls();
            start = System.nanoTime();
            FileInfo[] listed = null;
            for (int i = 0; i < listings; i++) {
                listed = BaseFileSystem.nListFileInfos(pattern, 0, null, 64);
            }
            long nanos = System.nanoTime() - start;
            long calls = (BridgeStats.jniCalls() - callsBefore) / listings;
            double listingMillis = nanos / 1e6 / listings;
            measurement("JVM bridge" + label + ": native round trip, no JNI call", roundTripMicros,
                        "HotSpot to libvantrell.so to the host under Wine and back");
            measurement("JVM bridge" + label + ": one carried JNI call of a listing", listingMillis * 1000 / calls,
                        String.format(Locale.ROOT, "listing of %d entries: %.1f ms, %d JNI calls carried",
                                      listed.length, listingMillis, calls));
        } finally {
            try (Stream<Path> walk = Files.walk(folder)) {
                walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
    }
}
