package com.vantrell.internal.io.win32;

import com.vantrell.internal.io.BaseFileSystem;

/**
 * The operations of vantrell.dll that exist only on Windows. Handles and windows travel as
 * {@code long}: the handle's 32-bit value, sign-extended (an invalid handle is -1).
 */
public class FileSystem extends BaseFileSystem {
    /** Filter bits of {@link #nFindFirstChangeNotification} (FILE_NOTIFY_CHANGE_*). */
    public static final int NOTIFY_FILE_NAME = 0x1;
    public static final int NOTIFY_DIR_NAME = 0x2;
    public static final int NOTIFY_ATTRIBUTES = 0x4;
    public static final int NOTIFY_SIZE = 0x8;
    public static final int NOTIFY_LAST_WRITE = 0x10;

    /** Results of {@link #nWaitForMultipleObjects} besides the index of a signalled handle. */
    public static final int WAIT_TIMEOUT = 0x102;
    public static final int WAIT_FAILED = -1;

    protected FileSystem() {
    }

    /** Moves a file or folder to the recycle bin; true on success. */
    public static native boolean nMoveToTrash(String path);

    /** A change notification handle for a folder; IOException when the system refuses the watch. */
    public static native long nFindFirstChangeNotification(String folder, boolean watchSubtree, int filter);

    /** Re-arms a signalled change notification handle. */
    public static native boolean nFindNextChangeNotification(long handle);

    public static native boolean nFindCloseChangeNotification(long handle);

    /** Waits for the handles; the index of the signalled one, WAIT_TIMEOUT or WAIT_FAILED. */
    public static native int nWaitForMultipleObjects(long[] handles, boolean waitAll, int timeoutMillis);

    /**
     * Attaches the Explorer context menu of the paths to a menu of the window; returns the native
     * menu object for {@link #nShellMenuDestroy}. {@code unused} is not read.
     */
    public static native long nShellMenuAttach(long window, long menu, String[] paths, boolean subclass,
                                               int unused);

    public static native void nShellMenuDestroy(long nativeObject);

    /** An Explorer thumbnail as a bitmap handle (HBITMAP); {@code unused} is not read. */
    public static native long nGetThumbnail(String path, int width, int height, int unused);
}
