package com.vantrell.internal.io;

import static com.vantrell.internal.io.BaseFileSystem.INFO_ACCESS_TIME;
import static com.vantrell.internal.io.BaseFileSystem.INFO_CREATION_TIME;
import static com.vantrell.internal.io.BaseFileSystem.INFO_GROUP;
import static com.vantrell.internal.io.BaseFileSystem.INFO_OWNER;
import static com.vantrell.internal.io.BaseFileSystem.MODE_ARCHIVE;
import static com.vantrell.internal.io.BaseFileSystem.MODE_DIRECTORY;
import static com.vantrell.internal.io.BaseFileSystem.MODE_READ_EXECUTE_ALL;
import static com.vantrell.internal.io.BaseFileSystem.MODE_WRITE_ALL;
import static com.vantrell.internal.io.NativeLibrary.assertSystemText;
import static com.vantrell.internal.io.NativeLibrary.windowsPath;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vantrell.io.FileInfo;
import com.vantrell.io.FileInfoEx;
import com.vantrell.io.Principal;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributeView;
import java.nio.file.attribute.FileTime;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicInteger;
import org.eclipse.core.runtime.SubMonitor;
import org.junit.jupiter.api.Test;

class FileInfoTest extends InitialisedTest {
    private static final long MODIFIED = 1700000000123L;
    private static final long ACCESSED = 1690000000456L;

    private Path file(String name, String content) throws IOException {
        Path file = Files.write(folder.resolve(name), content.getBytes(StandardCharsets.UTF_8));
        Files.getFileAttributeView(file, BasicFileAttributeView.class)
            .setTimes(FileTime.fromMillis(MODIFIED), FileTime.fromMillis(ACCESSED), null);
        return file;
    }

    private static int permissions(int mode) {
        return mode & 0x1ff0000;
    }

    @Test
    void aFileQueriedAsPlainAndAsExtendedRecord() throws IOException {
        String path = windowsPath(file("five.txt", "12345"));
        String name = "the caller's name";

        FileInfo plain = BaseFileSystem.nGetFileInfo(path, name, 0);
        assertEquals(FileInfo.class, plain.getClass());
        assertSame(name, plain.getName());
        assertEquals(5, plain.getSize());
        assertEquals(MODIFIED, plain.getModified());
        // A new file carries the archive attribute.
        assertEquals(MODE_READ_EXECUTE_ALL | MODE_WRITE_ALL | MODE_ARCHIVE, plain.getMode());

        FileInfoEx times = (FileInfoEx) BaseFileSystem.nGetFileInfo(path, name, INFO_ACCESS_TIME);
        assertEquals(ACCESSED, times.getAccessed());
        assertEquals(0, times.getCreated());
        assertNull(times.getOwner());
        assertNull(times.getGroup());

        FileInfoEx full = (FileInfoEx) BaseFileSystem.nGetFileInfo(path, name, 0x78);
        assertEquals(plain.getMode(), full.getMode());
        assertEquals(ACCESSED, full.getAccessed());
        assertTrue(((String) full.getOwner()).startsWith("S-1-"), full.getOwner().toString());
        assertTrue(((String) full.getGroup()).startsWith("S-1-"), full.getGroup().toString());
    }

    @Test
    void ownerAndGroupResolveToAccountNames() throws IOException {
        FileInfoEx record = (FileInfoEx) BaseFileSystem.nGetFileInfo(windowsPath(file("owned", "x")), "owned",
                                                                     INFO_OWNER);
        String owner = (String) record.getOwner();
        Principal user = BaseFileSystem.nGetUser(owner, 0);
        assertSame(owner, user.getSid());
        assertFalse(user.getName().isEmpty());
        assertFalse(user.getName().contains("\\"), user.getName());

        Principal group = BaseFileSystem.nGetGroup((String) record.getGroup(), 0);
        assertSame(record.getGroup(), group.getSid());
        assertFalse(group.getName().isEmpty());

        assertEquals("Invalid input path",
                     assertThrows(IllegalArgumentException.class, () -> BaseFileSystem.nGetUser(null, 0)).getMessage());
        assertSystemText(assertThrows(IOException.class, () -> BaseFileSystem.nGetUser("not a SID", 0)));
    }

    @Test
    void aFolderHasTheDirectoryBitNoSizeAndNoOwner() throws IOException {
        Files.createDirectory(folder.resolve("sub"));
        FileInfoEx record = (FileInfoEx) BaseFileSystem.nGetFileInfo(windowsPath(folder.resolve("sub")), "sub",
                                                                     INFO_OWNER | INFO_GROUP);
        assertEquals(MODE_DIRECTORY, record.getMode() & MODE_DIRECTORY);
        assertEquals(0, record.getSize());
        assertNull(record.getOwner());
        assertNull(record.getGroup());
    }

    @Test
    void queryOfAMissingPathGivesTheSystemsText() {
        IOException thrown = assertThrows(IOException.class,
                                          () -> BaseFileSystem.nGetFileInfo(windowsPath(folder.resolve("missing")),
                                                                            "missing", 0));
        assertSystemText(thrown);
        assertEquals("Invalid input path", assertThrows(IllegalArgumentException.class,
                                                        () -> BaseFileSystem.nGetFileInfo(null, "x", 0)).getMessage());
    }

    @Test
    void aListingGivesOneRecordPerEntryOfTheRequestedClass() throws IOException {
        file("a.txt", "12345");
        file("empty", "");
        file("Grüße ✓ \uD83D\uDE00.txt", "123");
        Files.createDirectory(folder.resolve("sub"));
        String pattern = windowsPath(folder) + "\\*";

        FileInfo[] plain = BaseFileSystem.nListFileInfos(pattern, 0, null, 100);
        assertEquals(FileInfo[].class, plain.getClass());
        Map<String, FileInfo> byName = byName(plain);
        assertEquals(Map.of("a.txt", 5L, "empty", 0L, "Grüße ✓ \uD83D\uDE00.txt", 3L, "sub", 0L),
                     sizes(byName));
        byName.values().forEach(r -> assertEquals(FileInfo.class, r.getClass(), r.getName()));
        assertEquals(MODIFIED, byName.get("a.txt").getModified());
        assertEquals(MODE_DIRECTORY, byName.get("sub").getMode() & MODE_DIRECTORY);
        assertEquals(0, byName.get("a.txt").getMode() & MODE_DIRECTORY);

        FileInfo[] extended = BaseFileSystem.nListFileInfos(pattern, INFO_ACCESS_TIME | INFO_CREATION_TIME, null, 100);
        assertEquals(4, extended.length);
        for (FileInfo record : extended) {
            assertInstanceOf(FileInfoEx.class, record, record.getName());
        }
        assertEquals(ACCESSED, ((FileInfoEx) byName(extended).get("a.txt")).getAccessed());
    }

    @Test
    void aListingOfNothingOrOfAMissingFolder() throws IOException {
        FileInfo[] none = BaseFileSystem.nListFileInfos(windowsPath(folder) + "\\*", 0, null, 10);
        assertEquals(0, none.length);
        assertEquals(FileInfo[].class, none.getClass());
        assertSystemText(assertThrows(IOException.class, () -> BaseFileSystem.nListFileInfos(
            windowsPath(folder.resolve("missing")) + "\\*", 0, null, 10)));
    }

    @Test
    void largerListingsAndAMonitorAskedPerBatchThatMayCancelOrThrow() throws IOException {
        for (int i = 0; i < 25; i++) {
            file(String.format("entry%02d", i), "");
        }
        String pattern = windowsPath(folder) + "\\*";
        AtomicInteger questions = new AtomicInteger();

        assertEquals(25, BaseFileSystem.nListFileInfos(pattern, 0, Monitors.asking(() -> questions.incrementAndGet() < 0), 10).length);
        assertEquals(2, questions.get());

        // Past the first growth of the working array, with owner and group strings per entry.
        FileInfo[] extended = BaseFileSystem.nListFileInfos(pattern, 0x78, null, 10);
        assertEquals(25, extended.length);
        for (FileInfo record : extended) {
            assertTrue(((String) ((FileInfoEx) record).getOwner()).startsWith("S-1-"), record.getName());
        }

        // The application hands the natives a slice of its task's monitor.
        FileInfo[] cancelled = BaseFileSystem.nListFileInfos(pattern, 0, SubMonitor.convert(Monitors.canceled(), 25), 10);
        assertEquals(10, cancelled.length);

        IllegalStateException fromMonitor = new IllegalStateException("stop listing");
        assertSame(fromMonitor, assertThrows(IllegalStateException.class, () -> BaseFileSystem.nListFileInfos(
            pattern, 0, Monitors.asking(() -> {
                throw fromMonitor;
            }), 10)));
    }

    @Test
    void setFileInfoWritesTimesAndTheReadOnlyState() throws IOException {
        Path file = file("changed", "x");
        String path = windowsPath(file);
        BaseFileSystem.nSetFileInfo(path, BaseFileSystem.CHANGE_MODIFIED_TIME | BaseFileSystem.CHANGE_PERMISSIONS,
                                    1600000000000L, 0, 0, MODE_READ_EXECUTE_ALL);
        FileInfo record = BaseFileSystem.nGetFileInfo(path, "changed", 0);
        assertEquals(1600000000000L, record.getModified());
        assertEquals(1600000000000L, Files.getLastModifiedTime(file).toMillis());
        assertEquals(MODE_READ_EXECUTE_ALL, permissions(record.getMode()));

        BaseFileSystem.nSetFileInfo(path, BaseFileSystem.CHANGE_PERMISSIONS, 0, 0, 0,
                                    MODE_READ_EXECUTE_ALL | MODE_WRITE_ALL | MODE_ARCHIVE);
        assertEquals(MODE_READ_EXECUTE_ALL | MODE_WRITE_ALL,
                     permissions(BaseFileSystem.nGetFileInfo(path, "changed", 0).getMode()));
        assertSystemText(assertThrows(IOException.class, () -> BaseFileSystem.nSetFileInfo(
            windowsPath(folder.resolve("missing")), BaseFileSystem.CHANGE_MODIFIED_TIME, 0, 0, 0, 0)));
    }

    private static Map<String, FileInfo> byName(FileInfo[] records) {
        Map<String, FileInfo> byName = new HashMap<>();
        Arrays.stream(records).forEach(r -> byName.put(r.getName(), r));
        assertEquals(records.length, byName.size(), List.of(records).toString());
        return byName;
    }

    private static Map<String, Long> sizes(Map<String, FileInfo> byName) {
        Map<String, Long> sizes = new HashMap<>();
        byName.forEach((name, r) -> sizes.put(name, r.getSize()));
        return sizes;
    }
}
