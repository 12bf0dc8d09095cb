package com.vantrell.internal.io;

/**
 * The suite's own natives (test-hosts/suite-natives/, vantrell_suite_natives.dll), for the run in a Windows
 * JVM: the system property vantrell.suite.natives names the library. They are test code: they
 * put the tests' stand-ins into vantrell.dll's import table and reach a window as the
 * application does; the library never calls them.
 */
final class SuiteNatives {
    static final int WM_CLOSE = 0x0010;
    static final int WM_COMMAND = 0x0111;
    static final int WM_INITMENUPOPUP = 0x0117;
    static final int WM_MENUCHAR = 0x0120;
    static final int WM_KEYDOWN = 0x0100;
    static final int WM_KEYUP = 0x0101;

    private static Boolean loaded;

    private SuiteNatives() {
    }

    /** Loads the library (once) when the run names it; false when it does not. */
    static synchronized boolean available() {
        if (loaded == null) {
            String name = System.getProperty("vantrell.suite.natives");
            if (name != null) {
                loadVantrell();  // the suite's natives find it among the loaded modules
                System.loadLibrary(name);
            }
            loaded = name != null;
        }
        return loaded;
    }

    private static void loadVantrell() {
        try {
            Class.forName(BaseFileSystem.class.getName(), true, SuiteNatives.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            throw new IllegalStateException(e);
        }
    }

    /**
     * The tests' stand-in copy engine in place of the system's in vantrell.dll's import table
     * (true), or the system's back (false). Wine's copy engine never calls the progress routine;
     * the stand-in follows the documented contract. Does nothing without the suite's library:
     * the JVM bridge puts the same stand-in in place for the whole run.
     */
    static void useStandInCopyEngine(boolean use) {
        if (available()) {
            nUseStandInCopyEngine(use);
        }
    }

    static native void nUseStandInCopyEngine(boolean use);

    /**
     * The tests' stand-ins of the shell in vantrell.dll's import table (true), or the system's
     * back (false): its folders hand out, for the next attach, a context menu of level 3 that
     * adds "Stand-in command 0" and "Stand-in command 7" and answers the menu messages (Wine's
     * answers none), and an extractor of 1x1 thumbnails (Wine has none). The bitmaps belong to
     * the caller of nGetThumbnail.
     */
    static native void nUseStandInShell(boolean use);

    /** What the stand-ins received: HandleMenuMsg, HandleMenuMsg2, InvokeCommand, bitmaps made. */
    static native int[] nStandInShellCalls();

    static native boolean nDeleteObject(long handle);

    /** The top-level window of that title, 0 when there is none. */
    static native long nFindWindow(String title);

    static native long nWindowProcedure(long window);

    static native long nSendMessage(long window, int message, long wParam, long lParam);

    static native boolean nPostMessage(long window, int message, long wParam, long lParam);

    /** Resizes the window through the system (SetWindowPos), not through the toolkit. */
    static native boolean nSetWindowSize(long window, int width, int height);

    /** Marks the whole window for painting; the system then sends it WM_PAINT. */
    static native boolean nInvalidate(long window);

    /** Runs the task on the thread that owns the window, waiting for it; rethrows what it throws. */
    static native void nRunOnWindowThread(long window, Runnable task);

    /** A task of {@link #onWindowThread}: the library's natives that raise IOException declare it. */
    interface WindowTask {
        void run() throws java.io.IOException;
    }

    /** {@link #nRunOnWindowThread} for a task that may throw the natives' IOException, rethrown as such. */
    static void onWindowThread(long window, WindowTask task) throws java.io.IOException {
        try {
            nRunOnWindowThread(window, () -> {
                try {
                    task.run();
                } catch (java.io.IOException e) {
                    throw new java.io.UncheckedIOException(e);
                }
            });
        } catch (java.io.UncheckedIOException e) {
            throw e.getCause();
        }
    }

    static native int nOleInitialize();

    static native void nOleUninitialize();

    static native long nCreatePopupMenu();

    static native boolean nDestroyMenu(long menu);

    static final int VK_RETURN = 0x0D;
    static final int VK_ESCAPE = 0x1B;
    static final int VK_DOWN = 0x28;
    static final int VK_RIGHT = 0x27;

    /**
     * Shows the popup menu for the window (TrackPopupMenuEx), its menu loop reading the keys
     * given (virtual-key codes, posted before); a chosen item reaches the window as WM_COMMAND,
     * posted. Call on the window's thread.
     */
    static native boolean nTrackPopupMenu(long window, long menu, int[] keys);

    /** "identifier text" for every item of the menu. */
    static native String[] nMenuItems(long menu);

    /** The files on the clipboard (its file list), null when it holds none. */
    static native String[] nClipboardFiles();

    static native boolean nEmptyClipboard();

    static final int VK_CONTROL = 0x11;

    /**
     * Marks the key as held (or released) in the calling thread's key state, which the system's
     * accelerator translation reads: a posted key message does not change it.
     */
    static native boolean nSetKeyHeld(int key, boolean held);

    /**
     * Sends the window WM_MEASUREITEM of the menu item, as a menu does for an item with a callback
     * bitmap: {the procedure's result, the width and height it wrote (0 before)}.
     */
    static native int[] nMeasureMenuItem(long window, int id);

    /**
     * Sends the window WM_DRAWITEM of the menu item with a white canvas of that size; the pixels of
     * the colour (0xRRGGBB) drawn on it.
     */
    static native int nDrawMenuItem(long window, long menu, int id, int width, int height, int colour);
}
