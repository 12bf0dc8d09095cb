package com.vantrell.bench;

import java.lang.management.ManagementFactory;
import java.util.Arrays;

/**
 * Times several ways of doing the same work side by side in this JVM: each way warmed up first,
 * then the ways taken in turn within every run, so that a slow phase of the machine hits them all;
 * the median over the runs per way, per unit of work (an entry, a call, a file).
 */
final class Sampler {
    /** One way of doing the work once; returns a figure derived from every field it read. */
    interface Work {
        long run() throws Exception;
    }

    /** Medians of one way: seconds and Java heap bytes allocated per unit. */
    static final class Figures {
        final double seconds;
        final double allocatedBytes;

        Figures(double seconds, double allocatedBytes) {
            this.seconds = seconds;
            this.allocatedBytes = allocatedBytes;
        }
    }

    private static final com.sun.management.ThreadMXBean THREADS =
        (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();

    private final int runs;
    private final long warmUpNanos;
    private final long sampleNanos;
    /** Keeps the JIT from dropping work whose results nobody reads. */
    static long sink;

    /** `quick`: a tenth of the warm-up and sample time, for a check that the benchmark runs. */
    Sampler(int runs, boolean quick) {
        this.runs = runs;
        this.warmUpNanos = quick ? 100_000_000L : 1_000_000_000L;
        this.sampleNanos = quick ? 25_000_000L : 250_000_000L;
    }

    /**
     * Warms each way up (at least `minWarmups` calls and about a second), then takes `runs`
     * samples of each way in turn, each sample as many calls as fill about a quarter of a second;
     * `units` is the work one call does (entries listed, 1 for one call).
     */
    Figures[] measure(int minWarmups, double units, Work... ways) throws Exception {
        int[] repeats = new int[ways.length];
        for (int w = 0; w < ways.length; ++w) {
            long start = System.nanoTime();
            int calls = 0;
            long last = 0;
            while (calls < minWarmups || System.nanoTime() - start < warmUpNanos) {
                long before = System.nanoTime();
                sink += ways[w].run();
                last = System.nanoTime() - before;
                ++calls;
            }
            repeats[w] = (int) Math.max(1, Math.min(100000, sampleNanos / Math.max(last, 1)));
        }
        double[][] seconds = new double[ways.length][runs];
        double[][] allocated = new double[ways.length][runs];
        long thread = Thread.currentThread().getId();
        for (int run = 0; run < runs; ++run) {
            for (int w = 0; w < ways.length; ++w) {
                long bytes = THREADS.getThreadAllocatedBytes(thread);
                long start = System.nanoTime();
                for (int i = 0; i < repeats[w]; ++i) {
                    sink += ways[w].run();
                }
                long elapsed = System.nanoTime() - start;
                bytes = THREADS.getThreadAllocatedBytes(thread) - bytes;
                seconds[w][run] = elapsed / 1e9 / repeats[w] / units;
                allocated[w][run] = (double) bytes / repeats[w] / units;
            }
        }
        Figures[] figures = new Figures[ways.length];
        for (int w = 0; w < ways.length; ++w) {
            figures[w] = new Figures(median(seconds[w]), median(allocated[w]));
        }
        return figures;
    }

    static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        int n = sorted.length;
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
}
