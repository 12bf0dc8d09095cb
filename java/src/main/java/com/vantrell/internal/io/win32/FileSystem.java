package com.vantrell.internal.io.win32;

import com.vantrell.internal.io.BaseFileSystem;
import java.io.IOException;

/**
 * The operations of vantrell.dll that exist only on Windows. Handles and windows travel as
 * {@code long}: the handle's 32-bit value, sign-extended (an invalid handle is -1); the 32-bit
 * library reads only the low 32 bits. Paths take the rule of {@link BaseFileSystem}.
 *
 * <p>The recycle bin and the four change-watching natives are open: they work whether or not
 * {@link BaseFileSystem#nInitStatic()} ran or succeeded. The shell's natives are guarded and want a
 * thread with COM initialised (the library never initialises COM); the menu natives run on the
 * window's user-interface thread.
 */
public class FileSystem extends BaseFileSystem {
    /** Filter bit of {@link #nFindFirstChangeNotification}: a file's name changed. */
    public static final int NOTIFY_FILE_NAME = 0x1;
    /** Filter bit of {@link #nFindFirstChangeNotification}: a folder's name changed. */
    public static final int NOTIFY_DIR_NAME = 0x2;
    /** Filter bit of {@link #nFindFirstChangeNotification}: attributes changed. */
    public static final int NOTIFY_ATTRIBUTES = 0x4;
    /** Filter bit of {@link #nFindFirstChangeNotification}: a file's size changed. */
    public static final int NOTIFY_SIZE = 0x8;
    /** Filter bit of {@link #nFindFirstChangeNotification}: a modification time changed. */
    public static final int NOTIFY_LAST_WRITE = 0x10;

    /** Result of {@link #nWaitForMultipleObjects}: the time ran out. */
    public static final int WAIT_TIMEOUT = 0x102;
    /** Result of {@link #nWaitForMultipleObjects} when it raised. */
    public static final int WAIT_FAILED = -1;

    /** Only subclasses: the natives are static. */
    protected FileSystem() {
    }

    /**
     * Moves a file or folder to the recycle bin, silently (no progress, confirmation or error
     * dialog); open, any thread. <b>An item the shell cannot put in the recycle bin is deleted for
     * good</b>, as the shell does. A path the shell would read as another name or as several never
     * reaches it: one with a zero character, a wildcard ({@code *}, {@code ?}), 260 characters or
     * more, a name the ordinary form rewrites ({@code victim.}, {@code nul}), a literal or
     * device-namespace form ({@code \\?\}, {@code \\.\}, {@code //./}), a relative path (the shell
     * takes fully qualified ones) or one that ends in a separator; the answer is then false.
     *
     * @param path the file or folder
     * @return true when the shell succeeded; false for every failure (never an exception)
     */
    public static native boolean nMoveToTrash(String path);

    /**
     * A change notification handle for a folder; open, any thread.
     *
     * @param folder the folder to watch (see {@link BaseFileSystem}'s Paths)
     * @param watchSubtree true to watch every folder below it too
     * @param filter the {@code NOTIFY_*} bits
     * @return the handle, sign-extended; the caller closes it with
     *     {@link #nFindCloseChangeNotification}
     * @throws IllegalArgumentException "Invalid input path": folder null, with a zero character, or
     *     one the system would resolve to another entry
     * @throws IOException the system's text: a device or a pipe, a missing folder, not a folder,
     *     denied access
     * @throws OutOfMemoryError "Cannot allocate path buffer": a long path that cannot be copied
     */
    public static native long nFindFirstChangeNotification(String folder, boolean watchSubtree, int filter)
        throws IOException;

    /**
     * Re-arms a signalled change notification handle; open, any thread.
     *
     * @param handle a handle of {@link #nFindFirstChangeNotification}
     * @return true
     * @throws IOException the system's text: an invalid or closed handle
     */
    public static native boolean nFindNextChangeNotification(long handle) throws IOException;

    /**
     * Closes a change notification handle; open, any thread.
     *
     * @param handle a handle of {@link #nFindFirstChangeNotification}
     * @return true when closed, false when the system refused (never an exception)
     */
    public static native boolean nFindCloseChangeNotification(long handle);

    /**
     * Waits for the handles; open, blocks the calling thread until a handle is signalled or the
     * time runs out.
     *
     * @param handles 1 to 64 handles (the system refuses 0 or more than 64)
     * @param waitAll true to wait until all are signalled
     * @param timeoutMillis the longest wait, -1 (INFINITE) for no limit
     * @return the index of the signalled handle (as the system gives it, abandoned ones from 0x80),
     *     or {@link #WAIT_TIMEOUT}
     * @throws NullPointerException "handles"
     * @throws IllegalArgumentException "Invalid handles array"
     * @throws IOException the system's text: an invalid handle, a bad count (the result is then
     *     {@link #WAIT_FAILED})
     * @throws OutOfMemoryError "Cannot allocate handle array"
     */
    public static native int nWaitForMultipleObjects(long[] handles, boolean waitAll, int timeoutMillis)
        throws IOException;

    /**
     * Fills a popup menu of the window with the Explorer context menu of the paths, after the
     * menu's own items; guarded, on the window's thread with COM initialised. The shell's command
     * identifiers lie within 10000 to 20000, above every identifier the popup and the window's menu
     * bar hold. Paths that do not resolve are left out as long as one does.
     *
     * @param window the window (HWND), 0 for the foreground window
     * @param menu the popup menu (HMENU), 0 for one of the object's own
     * @param paths the selected entries, all in one folder (see {@link BaseFileSystem}'s Paths;
     *     relative paths and forward slashes keep their meaning, no literal form is made)
     * @param subclass true to route the shell's own menu messages through the window's procedure
     *     until {@link #nShellMenuDestroy}
     * @param unused not read
     * @return the object for {@link #nShellMenuDestroy}; never 0, never given out twice
     * @throws IllegalStateException "Not initialized"; "Cannot get active window" (window 0 and no
     *     foreground window); "Invalid control handle" (window is not a window)
     * @throws NullPointerException "paths"
     * @throws IllegalArgumentException "Empty paths array"; "Null element"; "Null path"; "Empty
     *     path" (empty, or a zero first character); "Invalid input path" (a zero further on, a name
     *     the ordinary form rewrites, also behind an 8.3 name, or a path that is no full drive or
     *     UNC path: literal, device-namespace or relative); "Paths are not all in one folder"
     * @throws IOException "No valid paths found: 'the system's text'", "Create context menu failed:
     *     '...'", "Query context menu failed: '...'"
     * @throws OutOfMemoryError "Cannot allocate native paths array", "Cannot allocate native path",
     *     "Cannot allocate new PIDL array", "Cannot allocate ShellMenu"
     */
    public static native long nShellMenuAttach(long window, long menu, String[] paths, boolean subclass,
                                               int unused) throws IOException;

    /**
     * Destroys a menu object; guarded, on the window's thread, at any time (also from the menu's
     * Hide event: a shell command already queued still reaches the shell). Puts the window's
     * procedure back while the library's is the current one.
     *
     * @param nativeObject a value of {@link #nShellMenuAttach} not destroyed yet
     * @throws IllegalStateException "Not initialized"
     * @throws NullPointerException "nativeObject": 0 (the 32-bit library does nothing for a value
     *     whose low 32 bits are 0)
     * @throws IllegalArgumentException "Unknown nativeObject": destroyed already, or never returned
     */
    public static native void nShellMenuDestroy(long nativeObject);

    /**
     * The shell's thumbnail of a file; guarded, on a thread with COM initialised.
     *
     * @param path the file's full path, a folder, a backslash and a name
     * @param width the thumbnail's width in pixels
     * @param height its height in pixels
     * @param unused not read
     * @return a bitmap handle (HBITMAP) that the caller owns and deletes, or 0 when the shell has
     *     none for the file
     * @throws IllegalStateException "Not initialized"
     * @throws NullPointerException "Null path"
     * @throws IllegalArgumentException "Invalid path": a zero character, a name the ordinary form
     *     rewrites (also behind an 8.3 name), a path that is no full drive or UNC path, or no
     *     folder and name to split; "Invalid input path": the path's characters
     *     cannot be had
     * @throws IOException "GetDesktopFolder failed: '...'", "Resolve of directory failed: '...'",
     *     "BindToObject failed: '...'", "Resolve file failed: '...'" with the system's text
     * @throws OutOfMemoryError "Cannot allocate path buffer" (a long path that cannot be copied);
     *     "Cannot allocate native paths array"
     */
    public static native long nGetThumbnail(String path, int width, int height, int unused)
        throws IOException;
}
