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
    /** Keeps the JIT from dropping work whose results nobody reads. */
    static long sink;

    Sampler(int runs) {
        this.runs = runs;
    }

    /**
     * Runs each way `warmups` times, then `runs` times `repeats` calls of each in turn; `units` is
     * the work one call does (entries listed, 1 for a call).
     */
    Figures[] measure(int warmups, int repeats, double units, Work... ways) throws Exception {
        for (int i = 0; i < warmups; ++i) {
            for (Work way : ways) {
                sink += way.run();
            }
        }
        double[][] seconds = new double[ways.length][runs];
        double[][] allocated = new double[ways.length][runs];
        long thread = Thread.currentThread().getId();
        for (int run = 0; run < runs; ++run) {
            for (int w = 0; w < ways.length; ++w) {
                long bytes = THREADS.getThreadAllocatedBytes(thread);
                long start = System.nanoTime();
                for (int i = 0; i < repeats; ++i) {
                    sink += ways[w].run();
                }
                long elapsed = System.nanoTime() - start;
                bytes = THREADS.getThreadAllocatedBytes(thread) - bytes;
                seconds[w][run] = elapsed / 1e9 / repeats / units;
                allocated[w][run] = (double) bytes / repeats / units;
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
