package com.vantrell.bench;

import com.vantrell.internal.io.BaseFileSystem;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;

/**
 * vantrell.dll against the Java platform in one JVM: listings, single queries and updates,
 * comparison, copy and move, each native beside the Java ways that give the same fields. Prints one
 * JSON object per row as it is measured (scripts/bench_table.py makes them a table).
 *
 * <pre>
 * Bench --data FOLDER [--elsewhere FOLDER] [--runs N] [--arch NAME] [--quick] [--only GROUP,...]
 *       [--floor KEY=VALUE]...
 * </pre>
 * FOLDER holds 1000, 10000 and 100000 (folders of exactly that many files; the ones that are
 * missing are skipped), and big-1.bin and big-2.bin (two equal files) for the comparison, the copy
 * and the move; --elsewhere is a folder on another volume for the move. Groups: listing, query,
 * update, transfer. Floors (Floors): listing-ENTRIES, listing-0x78-ENTRIES (us/entry), query-0 (us),
 * compare (ms). --quick warms up and samples for a tenth of the time (a check that it runs).
 */
public final class Bench {
    private Bench() {
    }

    public static void main(String[] args) throws Exception {
        Path data = null;
        Path elsewhere = null;
        int runs = 5;
        String arch = System.getProperty("os.arch");
        boolean quick = false;
        Floors floors = new Floors();
        List<String> groups = Arrays.asList("listing", "query", "update", "transfer");
        for (int i = 0; i < args.length; ++i) {
            switch (args[i]) {
                case "--data": data = Paths.get(args[++i]); break;
                case "--elsewhere": elsewhere = Paths.get(args[++i]); break;
                case "--runs": runs = Integer.parseInt(args[++i]); break;
                case "--arch": arch = args[++i]; break;
                case "--quick": quick = true; break;
                case "--floor": floors.put(args[++i]); break;
                case "--only": groups = Arrays.asList(args[++i].split(",")); break;
                default: throw new IllegalArgumentException("unknown argument " + args[i]);
            }
        }
        if (data == null) {
            throw new IllegalArgumentException("--data FOLDER is required");
        }
        BaseFileSystem.nInitStatic();
        String jvm = System.getProperty("java.vm.name") + " " + System.getProperty("java.runtime.version");
        List<Row> rows = new ArrayList<>();
        Sampler sampler = new Sampler(runs, quick);
        int printed = 0;

        if (groups.contains("listing")) {
            Listings listings = new Listings(sampler, rows, floors);
            for (int entries : new int[] {1000, 10000, 100000}) {
                Path folder = data.resolve(Integer.toString(entries));
                if (Files.isDirectory(folder)) {
                    listings.plain(folder, entries);
                    printed = print(rows, printed, arch, jvm);
                }
            }
            addScaling(rows);
            Path times = data.resolve("100000");
            if (Files.isDirectory(times)) {
                listings.times(times, 100000);
            }
            Path owners = data.resolve("10000");
            if (Files.isDirectory(owners)) {
                listings.owners(owners, 10000);
            }
            printed = print(rows, printed, arch, jvm);
        }
        Path scratch = Files.createDirectories(data.resolve("scratch"));
        if (groups.contains("query") || groups.contains("update")) {
            Path file = scratch.resolve("queried.txt");
            Files.write(file, "12345".getBytes("US-ASCII"));
            Queries queries = new Queries(sampler, rows, floors);
            if (groups.contains("query")) {
                queries.query(file);
            }
            if (groups.contains("update")) {
                queries.update(file);
            }
            Files.delete(file);
            printed = print(rows, printed, arch, jvm);
        }
        Path big1 = data.resolve("big-1.bin");
        Path big2 = data.resolve("big-2.bin");
        if (groups.contains("transfer") && Files.isRegularFile(big1) && Files.isRegularFile(big2)) {
            Transfers transfers = new Transfers(sampler, rows, floors);
            transfers.compare(big1, big2);
            printed = print(rows, printed, arch, jvm);
            transfers.copy(big1, scratch.resolve("copy.bin"));
            printed = print(rows, printed, arch, jvm);
            if (elsewhere != null) {
                Path moved = scratch.resolve("moved.bin");
                Files.copy(big1, moved, StandardCopyOption.REPLACE_EXISTING);
                transfers.move(moved, Files.createDirectories(elsewhere).resolve("moved.bin"));
                Files.delete(moved);
                printed = print(rows, printed, arch, jvm);
            }
        }
        // The results of every call end in the sink; reading it keeps the JIT from dropping them.
        if (Sampler.sink == 42) {
            System.err.println();
        }
        System.out.flush();
    }

    private static int print(List<Row> rows, int from, String arch, String jvm) {
        for (int i = from; i < rows.size(); ++i) {
            System.out.println(rows.get(i).json(arch, jvm));
        }
        System.out.flush();
        return rows.size();
    }

    /** The library's cost per entry at 100,000 entries against 1,000, and the walk's beside it. */
    private static void addScaling(List<Row> rows) {
        Row small = null;
        Row large = null;
        for (Row row : rows) {
            if (row.javaWay.startsWith("Files.walkFileTree")) {
                if (row.measurement.contains(" 1,000 entries")) {
                    small = row;
                } else if (row.measurement.contains(" 100,000 entries")) {
                    large = row;
                }
            }
        }
        if (small == null || large == null) {
            return;
        }
        rows.add(new Row("cost per entry of the plain listing, 100,000 against 1,000 entries",
                         "vantrell.dll at 1,000 entries", "us/entry", large.library, small.library, "<= 1.1",
                         -1, -1, -1, String.format(Locale.ROOT, "Files.walkFileTree: %.2f against %.2f us/entry",
                                               large.java, small.java)));
    }
}
