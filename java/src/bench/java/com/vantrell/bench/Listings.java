package com.vantrell.bench;

import com.vantrell.internal.io.BaseFileSystem;
import com.vantrell.io.FileInfo;
import com.vantrell.io.FileInfoEx;
import java.io.File;
import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileVisitOption;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.DosFileAttributes;
import java.util.EnumSet;
import java.util.List;

/**
 * A folder's entries with name, attributes, size and modification time (and, when asked, the access
 * and creation times, the owner): nListFileInfos against what a Java program would write instead.
 */
final class Listings {
    private final Sampler sampler;
    private final List<Row> rows;
    private final Floors floors;

    Listings(Sampler sampler, List<Row> rows, Floors floors) {
        this.sampler = sampler;
        this.rows = rows;
        this.floors = floors;
    }

    /** Plain listings of each folder (which holds `entries` files), then the cost per entry. */
    void plain(Path folder, int entries) throws Exception {
        String what = String.format("listing plain, %,d entries", entries);
        String find = "listing-" + entries;
        // File.listFiles asks the system four times per entry: measured on the smaller folders only.
        boolean files = entries <= 10000;
        Sampler.Figures[] f = files
            ? measure(entries, library(folder, 0, entries), walk(folder, false, entries), dosStream(folder, false, false, entries),
                      listFiles(folder, entries))
            : measure(entries, library(folder, 0, entries), walk(folder, false, entries), dosStream(folder, false, false, entries));
        add(what, find, "Files.walkFileTree, depth 1 (attributes cached from the find data)", f[0], f[1], "<= 0.85", "");
        add(what, find, "Files.newDirectoryStream + readAttributes(DosFileAttributes)", f[0], f[2], "<= 0.35", "");
        if (files) {
            add(what, find, "File.listFiles + length/lastModified/isDirectory/isHidden", f[0], f[3], "", "");
        }
    }

    /** Access and creation times (InfoFlags 0x18). */
    void times(Path folder, int entries) throws Exception {
        String what = String.format("listing with access and creation times (0x18), %,d entries", entries);
        String find = "listing-" + entries;
        Sampler.Figures[] f = measure(entries, library(folder, 0x18, entries), dosStream(folder, true, false, entries),
                                      walk(folder, true, entries));
        add(what, find, "Files.newDirectoryStream + readAttributes(DosFileAttributes)", f[0], f[1], "<= 0.35", "");
        add(what, find, "Files.walkFileTree, depth 1 (attributes cached from the find data)", f[0], f[2], "",
            "the walk's cached attributes carry both times");
    }

    /** Owner and group (InfoFlags 0x78); the platform has no group. */
    void owners(Path folder, int entries) throws Exception {
        String what = String.format("listing with owner and group (0x78), %,d entries", entries);
        Sampler.Figures[] f = measure(entries, library(folder, 0x78, entries), dosStream(folder, true, true, entries));
        add(what, "listing-0x78-" + entries, "Files.newDirectoryStream + readAttributes(DosFileAttributes) + Files.getOwner", f[0], f[1],
            "<= 0.35", "getOwner also looks the account name up");
    }

    private Sampler.Figures[] measure(int entries, Sampler.Work... ways) throws Exception {
        return sampler.measure(3, entries, ways);
    }

    /** A row whose floor is the system's find loop (`floorKey` "listing-ENTRIES") or another one. */
    private void add(String what, String floorKey, String way, Sampler.Figures library, Sampler.Figures java,
                     String target, String notes) {
        rows.add(new Row(what, way, "us/entry", library.seconds * 1e6, java.seconds * 1e6, target, floors.get(floorKey),
                         library.allocatedBytes, java.allocatedBytes, notes));
    }

    static Sampler.Work library(Path folder, int infoFlags, int entries) {
        String pattern = folder.toString() + "\\*";
        return () -> {
            FileInfo[] records = BaseFileSystem.nListFileInfos(pattern, infoFlags, null, 256);
            long sum = 0;
            for (FileInfo record : records) {
                sum += record.getName().length() + record.getMode() + record.getSize() + record.getModified();
                if ((infoFlags & 0x18) != 0) {
                    FileInfoEx ex = (FileInfoEx) record;
                    sum += ex.getAccessed() + ex.getCreated();
                    if ((infoFlags & 0x60) != 0 && ex.getOwner() != null && ex.getGroup() != null) {
                        sum += 1;
                    }
                }
            }
            return check(records.length, entries, sum);
        };
    }

    private static Sampler.Work walk(Path folder, boolean times, int entries) {
        return () -> {
            long[] counts = new long[2];
            Files.walkFileTree(folder, EnumSet.noneOf(FileVisitOption.class), 1, new SimpleFileVisitor<Path>() {
                @Override
                public FileVisitResult visitFile(Path file, BasicFileAttributes attributes) {
                    counts[0]++;
                    counts[1] += file.getFileName().toString().length() + attributes.size()
                        + attributes.lastModifiedTime().toMillis() + (attributes.isDirectory() ? 1 : 0);
                    if (attributes instanceof DosFileAttributes) {
                        counts[1] += dosBits((DosFileAttributes) attributes);
                    }
                    if (times) {
                        counts[1] += attributes.lastAccessTime().toMillis() + attributes.creationTime().toMillis();
                    }
                    return FileVisitResult.CONTINUE;
                }
            });
            return check(counts[0], entries, counts[1]);
        };
    }

    private static Sampler.Work dosStream(Path folder, boolean times, boolean owner, int entries) {
        return () -> {
            long count = 0;
            long sum = 0;
            try (DirectoryStream<Path> stream = Files.newDirectoryStream(folder)) {
                for (Path entry : stream) {
                    DosFileAttributes attributes = Files.readAttributes(entry, DosFileAttributes.class);
                    count++;
                    sum += entry.getFileName().toString().length() + attributes.size()
                        + attributes.lastModifiedTime().toMillis() + (attributes.isDirectory() ? 1 : 0)
                        + dosBits(attributes);
                    if (times) {
                        sum += attributes.lastAccessTime().toMillis() + attributes.creationTime().toMillis();
                    }
                    if (owner) {
                        sum += Files.getOwner(entry).getName().length();
                    }
                }
            }
            return check(count, entries, sum);
        };
    }

    private static Sampler.Work listFiles(Path folder, int entries) {
        File directory = folder.toFile();
        return () -> {
            File[] files = directory.listFiles();
            if (files == null) {
                throw new IOException("cannot list " + directory);
            }
            long sum = 0;
            for (File file : files) {
                sum += file.getName().length() + file.length() + file.lastModified() + (file.isDirectory() ? 1 : 0)
                    + (file.isHidden() ? 2 : 0);
            }
            return check(files.length, entries, sum);
        };
    }

    private static int dosBits(DosFileAttributes attributes) {
        return (attributes.isHidden() ? 2 : 0) + (attributes.isSystem() ? 4 : 0) + (attributes.isArchive() ? 8 : 0)
            + (attributes.isReadOnly() ? 16 : 0);
    }

    private static long check(long count, int entries, long sum) throws IOException {
        if (count != entries) {
            throw new IOException("listed " + count + " entries, expected " + entries);
        }
        return sum;
    }
}
