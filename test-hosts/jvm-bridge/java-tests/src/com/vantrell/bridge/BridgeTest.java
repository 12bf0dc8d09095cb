package com.vantrell.bridge;

import static com.vantrell.bridge.BridgeStats.windowsPath;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vantrell.internal.io.BaseFileSystem;
import com.vantrell.internal.io.win32.FileSystem;
import com.vantrell.io.FileInfo;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.Socket;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.eclipse.core.runtime.IProgressMonitor;
import org.eclipse.core.runtime.NullProgressMonitor;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/** What the bridge itself promises: threads, nesting, the peer check. */
@Timeout(120)
class BridgeTest {
    @TempDir
    Path root;

    @BeforeAll
    static void initialise() {
        BaseFileSystem.nInitStatic();
    }

    @Test
    void aThreadBlockedInAWaitDoesNotStopAnother() throws Exception {
        Path watched = Files.createDirectory(root.resolve("watched"));
        long handle = FileSystem.nFindFirstChangeNotification(windowsPath(watched), false, FileSystem.NOTIFY_FILE_NAME);
        ExecutorService waiter = Executors.newSingleThreadExecutor();
        try {
            Future<Integer> wait = waiter.submit(() -> FileSystem.nWaitForMultipleObjects(new long[] {handle}, false, 60000));
            // While that thread waits inside the DLL, this one lists and queries.
            Files.write(root.resolve("file"), new byte[] {1, 2, 3});
            for (int i = 0; i < 20; i++) {
                assertEquals(3, BaseFileSystem.nGetFileInfo(windowsPath(root.resolve("file")), "file", 0).getSize());
                assertEquals(2, BaseFileSystem.nListFileInfos(windowsPath(root) + "\\*", 0, null, 16).length);
            }
            assertTrue(!wait.isDone(), "the wait ended before its folder changed");
            Files.write(watched.resolve("change"), new byte[] {1});
            assertEquals(0, wait.get(30, TimeUnit.SECONDS));
        } finally {
            waiter.shutdownNow();
            assertTrue(FileSystem.nFindCloseChangeNotification(handle));
        }
    }

    @Test
    void aNativeCalledFromACallBackRunsOnTheSameThreadAndConnection() throws IOException {
        for (int i = 0; i < 3; i++) {
            Files.write(root.resolve("entry" + i), new byte[i + 1]);
        }
        Thread caller = Thread.currentThread();
        List<Long> sizesSeenFromTheMonitor = new ArrayList<>();
        IProgressMonitor monitor = new NullProgressMonitor() {
            @Override
            public boolean isCanceled() {
                assertEquals(caller, Thread.currentThread());
                try {
                    FileInfo inner = BaseFileSystem.nGetFileInfo(windowsPath(root.resolve("entry2")), "entry2", 0);
                    sizesSeenFromTheMonitor.add(inner.getSize());
                } catch (IOException e) {
                    throw new UncheckedIOException(e);
                }
                return false;
            }
        };
        FileInfo[] listed = BaseFileSystem.nListFileInfos(windowsPath(root) + "\\*", 0, monitor, 1);
        assertEquals(3, listed.length);
        assertEquals(3, sizesSeenFromTheMonitor.size());
        assertTrue(sizesSeenFromTheMonitor.stream().allMatch(size -> size == 3));
    }

    @Test
    void manyThreadsEachWithTheirOwnConnection() throws Exception {
        Files.write(root.resolve("shared"), new byte[7]);
        ExecutorService pool = Executors.newFixedThreadPool(8);
        try {
            List<Future<Long>> sizes = new ArrayList<>();
            for (int i = 0; i < 64; i++) {
                sizes.add(pool.submit(() -> BaseFileSystem.nGetFileInfo(windowsPath(root.resolve("shared")), "shared", 0).getSize()));
            }
            for (Future<Long> size : sizes) {
                assertEquals(7L, size.get(60, TimeUnit.SECONDS));
            }
        } finally {
            pool.shutdownNow();
        }
    }

    @Test
    void aConnectionWithoutTheSecretIsRefused() throws IOException {
        BaseFileSystem.nGetFileInfo(windowsPath(root), null, 0);  // the host runs
        int port = BridgeStats.hostPort();
        assertNotEquals(0, port);
        byte[] wrongSecret = "0123456789abcdef0123456789abcdef".getBytes(StandardCharsets.US_ASCII);
        byte[][] greetings = {hello(wrongSecret), hello(new byte[0]), "GET / HTTP/1.0\r\n\r\n".getBytes(StandardCharsets.US_ASCII)};
        for (byte[] greeting : greetings) {
            try (Socket socket = new Socket(InetAddress.getLoopbackAddress(), port)) {
                socket.setSoTimeout(30000);
                OutputStream out = socket.getOutputStream();
                out.write(greeting);
                out.flush();
                assertEquals(-1, readToEnd(socket.getInputStream()), "the host answered a connection without the secret");
            }
        }
        // The host still serves its own connections.
        assertNotNull(BaseFileSystem.nGetFileInfo(windowsPath(root), null, 0));
    }

    @Test
    void theLongArrayOfAWaitIsCopiedInAndReleased() throws IOException {
        long handle = FileSystem.nFindFirstChangeNotification(windowsPath(root), false, FileSystem.NOTIFY_FILE_NAME);
        try {
            long[] handles = {handle, handle};
            assertEquals(FileSystem.WAIT_TIMEOUT, FileSystem.nWaitForMultipleObjects(handles, true, 0));
            assertArrayEquals(new long[] {handle, handle}, handles);
        } finally {
            assertTrue(FileSystem.nFindCloseChangeNotification(handle));
        }
    }

    private static byte[] hello(byte[] secret) {
        ByteBuffer b = ByteBuffer.allocate(4 + 1 + 4 + secret.length).order(ByteOrder.LITTLE_ENDIAN);
        b.putInt(1 + 4 + secret.length).put((byte) 1).putInt(secret.length).put(secret);
        return b.array();
    }

    /** Reads until the peer closes; -1 when it closed without sending a byte. */
    private static int readToEnd(InputStream in) throws IOException {
        int first;
        try {
            first = new DataInputStream(in).read();
        } catch (EOFException e) {
            return -1;
        } catch (java.net.SocketException e) {
            return -1;  // reset by the host
        }
        return first;
    }
}
