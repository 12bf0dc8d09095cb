package com.vantrell.bridge;

import static com.vantrell.bridge.BridgeStats.windowsPath;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vantrell.internal.io.BaseFileSystem;
import com.vantrell.internal.io.win32.FileSystem;
import java.nio.file.Path;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/** The host killed while a Java thread waits in the DLL: runs in a JVM of its own. */
@Timeout(120)
class HostCrashTest {
    @TempDir
    Path root;

    @Test
    void aKilledHostBecomesAnErrorOnEveryThreadNeverAHang() throws Exception {
        long handle = FileSystem.nFindFirstChangeNotification(windowsPath(root), false, FileSystem.NOTIFY_FILE_NAME);
        ExecutorService waiter = Executors.newSingleThreadExecutor();
        try {
            Future<Integer> wait = waiter.submit(() -> FileSystem.nWaitForMultipleObjects(new long[] {handle}, false, 600000));
            Thread.sleep(500);
            assertTrue(!wait.isDone());
            // Every process this JVM started is the host's (its wine-run and Wine process).
            ProcessHandle.current().descendants().forEach(ProcessHandle::destroyForcibly);

            ExecutionException failed = assertThrows(ExecutionException.class, () -> wait.get(60, TimeUnit.SECONDS));
            Error error = assertInstanceOf(Error.class, failed.getCause());
            assertTrue(error.getMessage().startsWith("vantrell bridge: the Wine-side host ended"), error.getMessage());
            // Later calls, on this thread or a new one, fail at once the same way.
            Error later = assertThrows(Error.class, () -> BaseFileSystem.nGetFileInfo(windowsPath(root), null, 0));
            assertTrue(later.getMessage().startsWith("vantrell bridge: the Wine-side host ended"), later.getMessage());
            assertEquals(Error.class, later.getClass());
        } finally {
            waiter.shutdownNow();
        }
    }
}
