package com.vantrell.internal.io;

import static com.vantrell.internal.io.NativeLibrary.windowsPath;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.vantrell.internal.io.win32.FileSystem;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.Graphics;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.BooleanSupplier;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.condition.EnabledIfSystemProperty;

/**
 * The shell natives on a window of the JVM's own toolkit, as the application uses them: the menu
 * natives on the window's own thread (the toolkit's, where OLE is initialised for them), the
 * library's procedure in front of the toolkit's while the menu is attached. Needs the suite's
 * natives (a Windows JVM) and a display.
 */
@EnabledIfSystemProperty(named = "vantrell.suite.natives", matches = ".+")
class ShellWindowTest extends InitialisedTest {
    private static final long TIMEOUT_MILLIS = 20000;

    private final AtomicInteger paints = new AtomicInteger();
    private final AtomicInteger closings = new AtomicInteger();
    private Frame frame;

    @AfterEach
    void disposeFrame() throws Exception {
        if (frame != null) {
            EventQueue.invokeAndWait(frame::dispose);
        }
        SuiteNatives.nUseStandInShell(false);
    }

    private long showFrame() throws Exception {
        assertTrue(SuiteNatives.available());
        String title = "vantrell shell window " + System.nanoTime();
        EventQueue.invokeAndWait(() -> {
            frame = new Frame(title) {
                private static final long serialVersionUID = 1L;

                @Override
                public void paint(Graphics g) {
                    paints.incrementAndGet();
                }
            };
            frame.addWindowListener(new WindowAdapter() {
                @Override
                public void windowClosing(WindowEvent e) {
                    closings.incrementAndGet();
                }
            });
            frame.setSize(320, 240);
            // Not activated: the tests of the foreground window run beside this one.
            frame.setAutoRequestFocus(false);
            frame.setVisible(true);
        });
        long[] window = new long[1];
        await(() -> (window[0] = SuiteNatives.nFindWindow(title)) != 0, "the frame's window");
        await(() -> paints.get() > 0, "the first paint");
        return window[0];
    }

    private static void await(BooleanSupplier condition, String what) throws InterruptedException {
        long end = System.currentTimeMillis() + TIMEOUT_MILLIS;
        while (!condition.getAsBoolean()) {
            if (System.currentTimeMillis() > end) {
                fail("timed out waiting for " + what);
            }
            Thread.sleep(10);
        }
    }

    /** Destroys the menu object (when there is one) on the window's thread, then the popup. */
    private static void destroyOnWindowThread(long window, long shellMenu, long popup) {
        SuiteNatives.nRunOnWindowThread(window, () -> {
            if (shellMenu != 0) {
                FileSystem.nShellMenuDestroy(shellMenu);
            }
            SuiteNatives.nOleUninitialize();
        });
        SuiteNatives.nDestroyMenu(popup);
    }

    private static int commandOf(long menu, String text) {
        String[] items = SuiteNatives.nMenuItems(menu);
        for (String item : items) {
            String[] idAndText = item.split(" ", 2);
            if (idAndText[1].replace("&", "").equals(text)) {
                return Integer.parseInt(idAndText[0]);
            }
        }
        return fail("no item " + text + " in " + Arrays.toString(items));
    }

    @Test
    void theMenuRoutesItsCommandsWhileTheFrameKeepsPaintingResizingAndClosing() throws Exception {
        String[] paths = {
            windowsPath(Files.write(folder.resolve("first.txt"), new byte[] {1})),
            windowsPath(Files.write(folder.resolve("second.txt"), new byte[] {2})),
        };
        long window = showFrame();
        long ownProcedure = SuiteNatives.nWindowProcedure(window);
        long popup = SuiteNatives.nCreatePopupMenu();
        long[] shellMenu = new long[1];
        try {
            SuiteNatives.onWindowThread(window, () -> {
                SuiteNatives.nOleInitialize();
                shellMenu[0] = FileSystem.nShellMenuAttach(window, popup, paths, true, 0);
            });
            assertNotEquals(0, shellMenu[0]);
            assertNotEquals(ownProcedure, SuiteNatives.nWindowProcedure(window), "the library's procedure in front");

            // What the library does not route reaches the toolkit's procedure.
            int paintsBefore = paints.get();
            assertTrue(SuiteNatives.nInvalidate(window));
            await(() -> paints.get() > paintsBefore, "a paint after WM_PAINT");
            int width = frame.getWidth() + 64;
            assertTrue(SuiteNatives.nSetWindowSize(window, width, frame.getHeight() + 32));
            await(() -> frame.getWidth() == width, "the toolkit to take the new size");
            assertTrue(SuiteNatives.nPostMessage(window, SuiteNatives.WM_CLOSE, 0, 0));
            await(() -> closings.get() == 1, "windowClosing after WM_CLOSE");

            // What it routes reaches the shell: the popup's messages, and Copy, which puts the
            // selection on the clipboard.
            SuiteNatives.nSendMessage(window, SuiteNatives.WM_INITMENUPOPUP, popup, 0);
            SuiteNatives.nSendMessage(window, SuiteNatives.WM_COMMAND, commandOf(popup, "Copy"), 0);
            assertArrayEquals(paths, SuiteNatives.nClipboardFiles());

            long[] thumbnail = {-1};
            SuiteNatives.onWindowThread(window, () -> thumbnail[0] = FileSystem.nGetThumbnail(paths[0], 32, 32, 0));
            assertEquals(0, thumbnail[0], "Wine has no thumbnail extractor");
        } finally {
            destroyOnWindowThread(window, shellMenu[0], popup);
        }
        assertEquals(ownProcedure, SuiteNatives.nWindowProcedure(window), "the toolkit's procedure back");
        int paintsBefore = paints.get();
        assertTrue(SuiteNatives.nInvalidate(window));
        await(() -> paints.get() > paintsBefore, "a paint after the menu went");
    }

    @Test
    void withAShellThatAnswersThemTheMenuMessagesAndAThumbnailReachTheShell() throws Exception {
        String path = windowsPath(Files.write(folder.resolve("photo.jpg"), new byte[] {1}));
        long window = showFrame();
        SuiteNatives.nUseStandInShell(true);
        long popup = SuiteNatives.nCreatePopupMenu();
        long[] shellMenu = new long[1];
        long[] thumbnail = new long[1];
        try {
            SuiteNatives.onWindowThread(window, () -> {
                SuiteNatives.nOleInitialize();
                shellMenu[0] = FileSystem.nShellMenuAttach(window, popup, new String[] {path}, true, 0);
                thumbnail[0] = FileSystem.nGetThumbnail(path, 32, 32, 0);
            });
            assertNotEquals(0, thumbnail[0], "the stand-in extractor's bitmap");
            assertTrue(SuiteNatives.nDeleteObject(thumbnail[0]), "the caller's to delete");

            SuiteNatives.nSendMessage(window, SuiteNatives.WM_INITMENUPOPUP, popup, 0);
            SuiteNatives.nSendMessage(window, SuiteNatives.WM_MENUCHAR, 's', popup);
            SuiteNatives.nSendMessage(window, SuiteNatives.WM_COMMAND, commandOf(popup, "Stand-in command 7"), 0);
            assertArrayEquals(new int[] {1, 1, 1, 1}, SuiteNatives.nStandInShellCalls());

            // The menu shown as the application shows it: its loop sends WM_INITMENUPOPUP, and the
            // first item, chosen with the keyboard, comes back as a posted WM_COMMAND.
            boolean[] chosen = new boolean[1];
            SuiteNatives.onWindowThread(window, () -> chosen[0] = SuiteNatives.nTrackPopupMenu(
                window, popup, new int[] {SuiteNatives.VK_DOWN, SuiteNatives.VK_RETURN}));
            assertTrue(chosen[0]);
            await(() -> SuiteNatives.nStandInShellCalls()[2] == 2, "the chosen command to reach the shell");
            assertEquals(2, SuiteNatives.nStandInShellCalls()[0], "WM_INITMENUPOPUP from the menu loop");

            int paintsBefore = paints.get();
            assertTrue(SuiteNatives.nInvalidate(window));
            await(() -> paints.get() > paintsBefore, "a paint after WM_PAINT");
        } finally {
            destroyOnWindowThread(window, shellMenu[0], popup);
        }
    }
}
