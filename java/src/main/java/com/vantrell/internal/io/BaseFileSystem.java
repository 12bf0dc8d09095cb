package com.vantrell.internal.io;

import com.vantrell.interfaces.ISyncProgressMonitor;
import com.vantrell.io.FileInfo;
import com.vantrell.io.Principal;
import org.eclipse.core.runtime.IProgressMonitor;

/**
 * The file operations of vantrell.dll that exist on every system.
 *
 * <p>Loading this class loads the native library. {@link #nInitStatic()} must run once, from one
 * thread, before any other native of this class or of {@code win32.FileSystem}; until it has
 * succeeded every guarded native throws {@link IllegalStateException} "Not initialized".
 *
 * <p>Paths are full Windows paths ({@code C:\data\file.txt}); the library adds no prefix and
 * resolves nothing. Times are milliseconds since 1970-01-01 UTC.
 */
public class BaseFileSystem {
    /** InfoFlags: extra fields of a {@link com.vantrell.io.FileInfoEx}. */
    public static final int INFO_ACCESS_TIME = 0x08;
    public static final int INFO_CREATION_TIME = 0x10;
    public static final int INFO_OWNER = 0x20;
    public static final int INFO_GROUP = 0x40;
    public static final int INFO_EXTENDED = 0x78;

    /** ChangeFlags of {@link #nSetFileInfo}. */
    public static final int CHANGE_PERMISSIONS = 0x01;
    public static final int CHANGE_ATTRIBUTES = 0x02;
    public static final int CHANGE_MODIFIED_TIME = 0x04;
    public static final int CHANGE_ACCESS_TIME = 0x08;
    public static final int CHANGE_CREATION_TIME = 0x10;

    /** FileMode bits of a record. */
    public static final int MODE_DIRECTORY = 0x1;
    public static final int MODE_HIDDEN = 0x20;
    public static final int MODE_REPARSE_POINT = 0x40;
    public static final int MODE_SYSTEM = 0x80;
    public static final int MODE_ARCHIVE = 0x100;
    public static final int MODE_READ_EXECUTE_ALL = 0x16d0000;
    public static final int MODE_WRITE_ALL = 0x920000;

    static {
        System.loadLibrary("vantrell");
    }

    protected BaseFileSystem() {
    }

    /** Binds the Java classes and methods the library calls back; later calls do nothing. */
    public static native void nInitStatic();

    /** The record of one file or folder; a {@code FileInfoEx} when infoFlags has a bit of 0x78. */
    public static native FileInfo nGetFileInfo(String path, String name, int infoFlags);

    /**
     * The entries of a folder, without "." and "..". {@code pattern} is the folder's path, a
     * backslash and a wildcard ({@code C:\data\*}). The monitor (or null) is asked
     * {@code isCanceled()} once per {@code batchSize} entries; a cancelled listing returns what
     * it has gathered.
     */
    public static native FileInfo[] nListFileInfos(String pattern, int infoFlags, IProgressMonitor monitor,
                                                   int batchSize);

    /** Changes what changeFlags name: read-only state and attributes from fileMode, the three times. */
    public static native void nSetFileInfo(String path, int changeFlags, long modified, long accessed,
                                           long created, int fileMode);

    /** The account behind an owner's security identifier; {@code unused} is not read. */
    public static native Principal nGetUser(String sid, int unused);

    /** The account behind a group's security identifier; {@code unused} is not read. */
    public static native Principal nGetGroup(String sid, int unused);

    /** The target of a symbolic link, as stored in the link. */
    public static native String nReadSymbolicLink(String path);

    public static native void nCreateSymbolicLink(String link, String target, boolean directory);

    /**
     * Copies a file with the system's copy engine. The monitor (or null) receives the bytes as
     * they are copied (increments) and stops the copy by answering false. Returns the bytes
     * copied.
     */
    public static native long nCopyFileCallback(String source, String destination, boolean failIfExists,
                                                ISyncProgressMonitor monitor);

    /** Moves a file, across volumes as a copy and a delete; otherwise as {@link #nCopyFileCallback}. */
    public static native long nMoveFileCallback(String source, String destination, boolean failIfExists,
                                                ISyncProgressMonitor monitor);

    /** True when both files hold the same bytes; false also when the monitor cancelled. */
    public static native boolean nCompareByteByByte(String file1, String file2, IProgressMonitor monitor);
}
