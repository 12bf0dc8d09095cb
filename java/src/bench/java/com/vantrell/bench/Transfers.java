package com.vantrell.bench;

import com.vantrell.internal.io.BaseFileSystem;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.List;
import org.eclipse.core.runtime.IProgressMonitor;
import org.eclipse.core.runtime.NullProgressMonitor;

/** Whole-file work: comparison of two equal files, a copy, a move onto another volume. */
final class Transfers {
    private final Sampler sampler;
    private final List<Row> rows;
    private final Floors floors;

    Transfers(Sampler sampler, List<Row> rows, Floors floors) {
        this.sampler = sampler;
        this.rows = rows;
        this.floors = floors;
    }

    void compare(Path first, Path second) throws Exception {
        String a = first.toString();
        String b = second.toString();
        double mib = Files.size(first) / 1048576.0;
        IProgressMonitor monitor = new NullProgressMonitor();
        Sampler.Work library = () -> {
            if (!BaseFileSystem.nCompareByteByByte(a, b, monitor)) {
                throw new IOException("the library found the equal files different");
            }
            return 1;
        };
        Sampler.Work mismatch = () -> {
            if (Files.mismatch(first, second) != -1) {
                throw new IOException("Files.mismatch found the equal files different");
            }
            return 1;
        };
        Sampler.Work channels = () -> {
            if (!channelsEqual(first, second)) {
                throw new IOException("the channel loop found the equal files different");
            }
            return 1;
        };
        Sampler.Figures[] f = sampler.measure(1, 1, library, mismatch, channels);
        String what = String.format("comparison of two equal %.0f MiB files", mib);
        add(what, "Files.mismatch", f[0], f[1], "<= 1.0", "the library with a monitor, asked once per 64 KiB");
        add(what, "FileChannel loop, 64 KiB direct buffers", f[0], f[2], "", "");
    }

    void copy(Path source, Path destination) throws Exception {
        String from = source.toString();
        String to = destination.toString();
        double mib = Files.size(source) / 1048576.0;
        Sampler.Work library = () -> BaseFileSystem.nCopyFileCallback(from, to, false, bytes -> true);
        Sampler.Work java = () -> {
            Files.copy(source, destination, StandardCopyOption.REPLACE_EXISTING);
            return 1;
        };
        Sampler.Figures[] f = sampler.measure(1, 1, library, java);
        add(String.format("copy of %.0f MiB", mib), "Files.copy(REPLACE_EXISTING)", f[0], f[1], "<= 1.0",
            "the library with a monitor");
        Files.deleteIfExists(destination);
    }

    /** Moves `source` onto `elsewhere` (another volume) and back, the way back untimed. */
    void move(Path source, Path elsewhere) throws Exception {
        String from = source.toString();
        String to = elsewhere.toString();
        double mib = Files.size(source) / 1048576.0;
        Sampler.Work library = () -> {
            long moved = BaseFileSystem.nMoveFileCallback(from, to, false, bytes -> true);
            Files.move(elsewhere, source);
            return moved;
        };
        Sampler.Work java = () -> {
            Files.move(source, elsewhere);
            Files.move(elsewhere, source);
            return 1;
        };
        // Both ways include the same move back, so it is measured alone and taken off.
        Sampler.Work back = () -> {
            Files.move(source, elsewhere);
            Files.move(elsewhere, source);
            return 1;
        };
        Sampler.Figures[] f = sampler.measure(1, 1, library, java, back);
        double half = f[2].seconds / 2;
        add(String.format("move of %.0f MiB onto another volume", mib), "Files.move",
            new Sampler.Figures(f[0].seconds - half, f[0].allocatedBytes),
            new Sampler.Figures(f[1].seconds - half, f[1].allocatedBytes), "",
            "each way's move back (Files.move) measured alone and taken off");
    }

    private void add(String what, String way, Sampler.Figures library, Sampler.Figures java, String target,
                     String notes) {
        rows.add(new Row(what, way, "ms", library.seconds * 1e3, java.seconds * 1e3, target,
                         what.startsWith("comparison") ? floors.get("compare") : -1, -1, -1, notes));
    }

    private static boolean channelsEqual(Path first, Path second) throws IOException {
        try (FileChannel one = FileChannel.open(first, StandardOpenOption.READ);
             FileChannel two = FileChannel.open(second, StandardOpenOption.READ)) {
            ByteBuffer a = ByteBuffer.allocateDirect(0x10000);
            ByteBuffer b = ByteBuffer.allocateDirect(0x10000);
            for (;;) {
                a.clear();
                b.clear();
                int n = fill(one, a);
                int m = fill(two, b);
                if (n != m) {
                    return false;
                }
                if (n <= 0) {
                    return true;
                }
                a.flip();
                b.flip();
                if (!a.equals(b)) {
                    return false;
                }
            }
        }
    }

    private static int fill(FileChannel channel, ByteBuffer buffer) throws IOException {
        int total = 0;
        while (buffer.hasRemaining()) {
            int n = channel.read(buffer);
            if (n < 0) {
                return total == 0 ? -1 : total;
            }
            total += n;
        }
        return total;
    }
}
