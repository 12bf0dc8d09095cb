package com.vantrell.internal.io;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;

import com.vantrell.internal.io.win32.FileSystem;
import java.io.IOException;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/** The natives before start-up; runs before every other class of the suite (junit-platform.properties). */
@Order(1)
class BeforeStartUpTest {
    @BeforeEach
    void startUpNotYetRun() {
        assumeFalse(NativeLibrary.initialised(), "start-up already ran in this JVM");
    }

    @Test
    void guardedNativesRefuseWithoutReadingTheirArguments() {
        Map<String, Executable> guarded = new LinkedHashMap<>();
        guarded.put("nGetFileInfo", () -> BaseFileSystem.nGetFileInfo(null, null, 0));
        guarded.put("nListFileInfos", () -> BaseFileSystem.nListFileInfos(null, 0, null, 0));
        guarded.put("nSetFileInfo", () -> BaseFileSystem.nSetFileInfo(null, 0x1f, 0, 0, 0, 0));
        guarded.put("nGetUser", () -> BaseFileSystem.nGetUser(null, 0));
        guarded.put("nGetGroup", () -> BaseFileSystem.nGetGroup(null, 0));
        guarded.put("nReadSymbolicLink", () -> BaseFileSystem.nReadSymbolicLink(null));
        guarded.put("nCreateSymbolicLink", () -> BaseFileSystem.nCreateSymbolicLink(null, null, false));
        guarded.put("nCopyFileCallback", () -> BaseFileSystem.nCopyFileCallback(null, null, false, null));
        guarded.put("nMoveFileCallback", () -> BaseFileSystem.nMoveFileCallback(null, null, false, null));
        guarded.put("nCompareByteByByte", () -> BaseFileSystem.nCompareByteByByte(null, null, null));
        guarded.put("nShellMenuAttach", () -> FileSystem.nShellMenuAttach(0, 0, null, false, 0));
        guarded.put("nShellMenuDestroy", () -> FileSystem.nShellMenuDestroy(0));
        guarded.put("nGetThumbnail", () -> FileSystem.nGetThumbnail(null, 0, 0, 0));
        guarded.forEach((name, call) -> {
            IllegalStateException thrown = assertThrows(IllegalStateException.class, call, name);
            assertEquals("Not initialized", thrown.getMessage(), name);
        });
    }

    @Test
    void changeNotificationsWorkWithoutStartUp(@TempDir Path folder) throws IOException {
        NullPointerException thrown =
            assertThrows(NullPointerException.class, () -> FileSystem.nWaitForMultipleObjects(null, false, 0));
        assertEquals("handles", thrown.getMessage());

        long handle = FileSystem.nFindFirstChangeNotification(NativeLibrary.windowsPath(folder), false,
                                                              FileSystem.NOTIFY_FILE_NAME);
        assertEquals(FileSystem.WAIT_TIMEOUT, FileSystem.nWaitForMultipleObjects(new long[] {handle}, false, 0));
        assertTrue(FileSystem.nFindCloseChangeNotification(handle));
        assertFalse(FileSystem.nFindCloseChangeNotification(0));
    }
}
