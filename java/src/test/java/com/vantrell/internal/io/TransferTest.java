package com.vantrell.internal.io;

import static com.vantrell.internal.io.NativeLibrary.windowsPath;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.vantrell.interfaces.ISyncProgressMonitor;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class TransferTest extends InitialisedTest {
    private static final int SIZE = 200000;

    /** Wine's copy engine never calls the progress routine; these tests run with the stand-in. */
    @BeforeAll
    static void standInCopyEngine() {
        SuiteNatives.useStandInCopyEngine(true);
    }

    @AfterAll
    static void systemCopyEngine() {
        SuiteNatives.useStandInCopyEngine(false);
    }



    private static byte[] content(int size, int seed) {
        byte[] bytes = new byte[size];
        for (int i = 0; i < size; i++) {
            bytes[i] = (byte) (i * 31 + seed);
        }
        return bytes;
    }

    private String write(String name, byte[] content) throws IOException {
        return windowsPath(Files.write(folder.resolve(name), content));
    }

    /** Every report it gets, answering {@code answer}. */
    private static final class Reports implements ISyncProgressMonitor {
        final List<Long> reports = new ArrayList<>();
        final boolean answer;

        Reports(boolean answer) {
            this.answer = answer;
        }

        @Override
        public boolean bytesTransferred(long bytes) {
            reports.add(bytes);
            return answer;
        }

        long total() {
            return reports.stream().mapToLong(Long::longValue).sum();
        }
    }

    @Test
    void aCopyCarriesTheBytesAndReportsThemAsIncrements() throws IOException {
        byte[] bytes = content(SIZE, 1);
        String source = write("source", bytes);
        String destination = windowsPath(folder.resolve("copy"));

        assertEquals(SIZE, BaseFileSystem.nCopyFileCallback(source, destination, true, null));
        assertArrayEquals(bytes, Files.readAllBytes(folder.resolve("copy")));

        Reports monitor = new Reports(true);
        assertEquals(SIZE, BaseFileSystem.nCopyFileCallback(source, destination, false, monitor));
        // A copy engine that reports progress reports every byte of the file; one that reports
        // none leaves the result to the destination's size.
        assertTrue(monitor.total() == 0 || monitor.total() == SIZE, monitor.reports.toString());
    }

    @Test
    void aMonitorStopsTheCopyByAnsweringFalseOrByThrowing() throws IOException {
        String source = write("source", content(SIZE, 2));
        String destination = windowsPath(folder.resolve("copy"));
        Reports monitor = new Reports(false);
        long copied = BaseFileSystem.nCopyFileCallback(source, destination, false, monitor);
        assumeTrue(!monitor.reports.isEmpty(), "the system's copy engine calls no progress routine");
        assertEquals(List.of(copied), monitor.reports);
        assertTrue(copied < SIZE);

        AtomicInteger calls = new AtomicInteger();
        IllegalStateException fromMonitor = new IllegalStateException("from the monitor");
        assertSame(fromMonitor, assertThrows(IllegalStateException.class, () -> BaseFileSystem.nCopyFileCallback(
            source, destination, false, n -> {
                calls.incrementAndGet();
                throw fromMonitor;
            })));
        assertEquals(1, calls.get());  // nothing called in Java after the exception
    }

    @Test
    void aMoveReportsItsBytesAndAMonitorsExceptionReachesTheCaller() throws IOException {
        byte[] bytes = content(SIZE, 3);
        String source = write("source", bytes);
        Reports monitor = new Reports(true);
        assertEquals(SIZE, BaseFileSystem.nMoveFileCallback(source, windowsPath(folder.resolve("moved")), true,
                                                            monitor));
        assertEquals(SIZE, monitor.total());
        assertFalse(Files.exists(folder.resolve("source")));
        assertArrayEquals(bytes, Files.readAllBytes(folder.resolve("moved")));

        String again = write("again", bytes);
        IllegalStateException fromMonitor = new IllegalStateException("from the monitor");
        assertSame(fromMonitor, assertThrows(IllegalStateException.class, () -> BaseFileSystem.nMoveFileCallback(
            again, windowsPath(folder.resolve("moved again")), true, n -> {
                throw fromMonitor;
            })));
    }

    @Test
    void failuresNameTheOperationAndCarryTheSystemsText() throws IOException {
        String source = write("source", content(10, 4));
        String existing = write("existing", content(20, 5));
        String missing = windowsPath(folder.resolve("missing"));
        String[][] cases = {
            {"CopyFile", source, existing},
            {"CopyFile", missing, windowsPath(folder.resolve("nowhere"))},
            {"MoveFile", source, existing},
            {"MoveFile", missing, windowsPath(folder.resolve("nowhere"))},
        };
        for (String[] c : cases) {
            IOException thrown = assertThrows(IOException.class, () -> {
                if (c[0].equals("CopyFile")) {
                    BaseFileSystem.nCopyFileCallback(c[1], c[2], true, null);
                } else {
                    BaseFileSystem.nMoveFileCallback(c[1], c[2], true, null);
                }
            }, String.join(" ", c));
            assertTrue(thrown.getMessage().matches("(?s)" + c[0] + " failed '.+'"), thrown.getMessage());
        }
        // The system's text for the error behind the prefix, as a query of the same missing file gives it.
        String notFound = assertThrows(IOException.class, () -> BaseFileSystem.nGetFileInfo(missing, "m", 0))
                              .getMessage();
        assertEquals("CopyFile failed '" + notFound + "'", assertThrows(IOException.class,
            () -> BaseFileSystem.nCopyFileCallback(missing, existing, false, null)).getMessage());

        // Without fail-if-exists the destination is replaced.
        assertEquals(10, BaseFileSystem.nCopyFileCallback(source, existing, false, null));
        assertEquals(10, Files.size(folder.resolve("existing")));

        assertEquals("source", assertThrows(NullPointerException.class,
                                            () -> BaseFileSystem.nCopyFileCallback(null, existing, false, null))
                                   .getMessage());
        assertEquals("destination", assertThrows(NullPointerException.class,
                                                 () -> BaseFileSystem.nMoveFileCallback(source, null, false, null))
                                        .getMessage());
    }

    @Test
    void aComparisonAsksTheMonitorPerChunk() throws IOException {
        byte[] bytes = content(SIZE, 6);
        String first = write("first", bytes);
        String same = write("same", bytes);
        bytes[SIZE - 1]++;
        String lastByteDiffers = write("last byte differs", bytes);
        AtomicInteger questions = new AtomicInteger();

        assertTrue(BaseFileSystem.nCompareByteByByte(first, same, Monitors.asking(() -> questions.incrementAndGet() < 0)));
        assertEquals(4, questions.get());  // three full 64 KiB chunks and the rest
        assertFalse(BaseFileSystem.nCompareByteByByte(first, lastByteDiffers, null));
        assertTrue(BaseFileSystem.nCompareByteByByte(first, first, null));

        assertFalse(BaseFileSystem.nCompareByteByByte(first, same, Monitors.canceled()));
        IllegalStateException fromMonitor = new IllegalStateException("from the monitor");
        assertSame(fromMonitor, assertThrows(IllegalStateException.class,
                                             () -> BaseFileSystem.nCompareByteByByte(first, same, Monitors.asking(() -> {
                                                 throw fromMonitor;
                                             }))));
    }

    @Test
    void comparisonFailures() throws IOException {
        String file = write("file", content(5, 7));
        String missing = windowsPath(folder.resolve("missing"));
        String[][] cases = {
            {null, file, "NullPointerException", "file1"},
            {null, null, "NullPointerException", "file1"},
            {file, null, "NullPointerException", "file2"},
            {missing, file, "IOException", "Cannot open file 1"},
            {file, missing, "IOException", "Cannot open file 2"},
            {file, windowsPath(folder), "IOException", "Cannot open file 2"},
        };
        for (String[] c : cases) {
            Exception thrown = assertThrows(Exception.class, () -> BaseFileSystem.nCompareByteByByte(c[0], c[1], null));
            assertEquals(c[2] + ": " + c[3], thrown.getClass().getSimpleName() + ": " + thrown.getMessage());
        }
    }
}
