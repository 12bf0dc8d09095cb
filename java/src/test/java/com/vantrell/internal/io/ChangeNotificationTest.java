package com.vantrell.internal.io;

import static com.vantrell.internal.io.NativeLibrary.assertSystemText;
import static com.vantrell.internal.io.NativeLibrary.windowsPath;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vantrell.internal.io.win32.FileSystem;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class ChangeNotificationTest {
    private static final int FILTER = FileSystem.NOTIFY_FILE_NAME | FileSystem.NOTIFY_LAST_WRITE;

    @TempDir
    Path root;

    @Test
    void aChangeSignalsItsFoldersHandleUntilReArmed() throws IOException {
        Path quiet = Files.createDirectory(root.resolve("quiet"));
        Path busy = Files.createDirectory(root.resolve("busy"));
        long[] handles = {
            FileSystem.nFindFirstChangeNotification(windowsPath(quiet), false, FILTER),
            FileSystem.nFindFirstChangeNotification(windowsPath(busy), true, FILTER),
        };
        try {
            assertEquals(FileSystem.WAIT_TIMEOUT, FileSystem.nWaitForMultipleObjects(handles, false, 0));

            Files.write(busy.resolve("new file"), new byte[] {1});
            assertEquals(1, FileSystem.nWaitForMultipleObjects(handles, false, 10000));
            assertEquals(1, FileSystem.nWaitForMultipleObjects(handles, false, 0));  // until re-armed

            assertTrue(FileSystem.nFindNextChangeNotification(handles[1]));
            Files.write(busy.resolve("second file"), new byte[] {2});
            assertEquals(1, FileSystem.nWaitForMultipleObjects(handles, false, 10000));
        } finally {
            for (long handle : handles) {
                assertTrue(FileSystem.nFindCloseChangeNotification(handle));
            }
        }
    }

    @Test
    void refusalsOfTheSystemAndOfTheLibrary() {
        assertSystemText(assertThrows(IOException.class, () -> FileSystem.nFindFirstChangeNotification(
            windowsPath(root.resolve("missing")), false, FILTER)));
        assertEquals("Invalid input path", assertThrows(IllegalArgumentException.class,
            () -> FileSystem.nFindFirstChangeNotification(null, false, FILTER)).getMessage());

        assertSystemText(assertThrows(IOException.class,
                                                   () -> FileSystem.nWaitForMultipleObjects(new long[] {0}, false, 0)));
        assertSystemText(assertThrows(IOException.class,
                                                   () -> FileSystem.nWaitForMultipleObjects(new long[65], false, 0)));
        assertSystemText(assertThrows(IOException.class, () -> FileSystem.nFindNextChangeNotification(0)));
        assertFalse(FileSystem.nFindCloseChangeNotification(0));
    }
}
