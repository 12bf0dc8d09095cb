package com.vantrell.internal.io;

import com.vantrell.interfaces.ISyncProgressMonitor;
import com.vantrell.io.FileInfo;
import com.vantrell.io.Principal;
import java.io.IOException;
import org.eclipse.core.runtime.IProgressMonitor;

/**
 * The file operations of vantrell.dll that exist on every system.
 *
 * <p><b>Start-up.</b> Loading this class loads the native library
 * ({@code System.loadLibrary("vantrell")}). {@link #nInitStatic()} must run once, from one thread,
 * before any other native of this class or of {@code win32.FileSystem}; until it has succeeded
 * every native marked <i>guarded</i> throws {@link IllegalStateException} "Not initialized" and
 * returns its placeholder (null, 0, false or nothing). After that every native may be called from
 * any thread, unless its own text says otherwise.
 *
 * <p><b>Paths.</b> A path is a Windows path as the application names it: absolute
 * ({@code C:\data\file.txt}, {@code \\server\share\file.txt}) or relative to the process's current
 * folder. A path or name with a zero character anywhere is refused before anything reaches the
 * system. What a path names is read from its text, the same way in every spelling of a drive,
 * share or volume path ({@code C:\...}, {@code \\server\share\...}, {@code \\.\C:\...},
 * {@code \\?\C:\...}, {@code //./C:/...}, {@code \\?\UNC\...}, {@code \\?\Volume{...}\...}):
 * {@code .} and {@code ..} are resolved by their text, never above the drive's, share's or
 * volume's root, forward slashes are separators, every other name is kept as written. Such a path
 * goes to the system in the literal form {@code \\?\C:\...}, {@code \\?\UNC\server\share\...}
 * or {@code \\?\Volume{...}\...} wherever the system would otherwise resolve it to another entry:
 * a device-namespace spelling always, and an ordinary one that the ordinary Win32 form would
 * rewrite (a name ending in a dot or a space, a reserved device name such as {@code nul},
 * {@code con.txt} or {@code com1} in any folder) or that is 260 characters or longer; so does a
 * relative path with such a name, put under the current folder, and one from the current
 * drive's root ({@code \name}, {@code /name}). A relative path's reserved last name, in any
 * spelling ({@code NUL:}, {@code nul.txt:s}, {@code C:nul:}), is the device. A device-namespace
 * path with {@code .} or {@code ..} that is no drive's, share's or volume's is refused as invalid
 * input; every other path goes as given. So every name that {@link #nListFileInfos} returns,
 * joined to its folder with a backslash, names that same entry in every native that takes a
 * path, or is refused: never another file. Only disk files are read or written as files: the
 * query, the update, the link read, the watch, copy, move and the comparison refuse a device, a
 * pipe or a raw disk by its form, and nothing opens one to find out what it is.
 *
 * <p><b>Times</b> are milliseconds since 1970-01-01 UTC. <b>System texts:</b> an
 * {@link IOException} "the system's text" carries the operating system's message for the error,
 * without its final full stop and line break, in the user's language.
 */
public class BaseFileSystem {
    /** InfoFlags: the access time of a {@link com.vantrell.io.FileInfoEx}. */
    public static final int INFO_ACCESS_TIME = 0x08;
    /** InfoFlags: the creation time of a {@link com.vantrell.io.FileInfoEx}. */
    public static final int INFO_CREATION_TIME = 0x10;
    /** InfoFlags: the owner's security identifier of a {@link com.vantrell.io.FileInfoEx}. */
    public static final int INFO_OWNER = 0x20;
    /** InfoFlags: the group's security identifier of a {@link com.vantrell.io.FileInfoEx}. */
    public static final int INFO_GROUP = 0x40;
    /** InfoFlags: every field of a {@link com.vantrell.io.FileInfoEx}. */
    public static final int INFO_EXTENDED = 0x78;

    /** ChangeFlags of {@link #nSetFileInfo}: the read-only state, from {@link #MODE_WRITE_ALL}. */
    public static final int CHANGE_PERMISSIONS = 0x01;
    /** ChangeFlags of {@link #nSetFileInfo}: the hidden, system and archive attributes. */
    public static final int CHANGE_ATTRIBUTES = 0x02;
    /** ChangeFlags of {@link #nSetFileInfo}: the modification time. */
    public static final int CHANGE_MODIFIED_TIME = 0x04;
    /** ChangeFlags of {@link #nSetFileInfo}: the access time. */
    public static final int CHANGE_ACCESS_TIME = 0x08;
    /** ChangeFlags of {@link #nSetFileInfo}: the creation time. */
    public static final int CHANGE_CREATION_TIME = 0x10;

    /** FileMode bit of a record: a folder. */
    public static final int MODE_DIRECTORY = 0x1;
    /** FileMode bit of a record: hidden. */
    public static final int MODE_HIDDEN = 0x20;
    /** FileMode bit of a record: a reparse point (a symbolic link, a junction, ...). */
    public static final int MODE_REPARSE_POINT = 0x40;
    /** FileMode bit of a record: a system file. */
    public static final int MODE_SYSTEM = 0x80;
    /** FileMode bit of a record: the archive attribute. */
    public static final int MODE_ARCHIVE = 0x100;
    /** FileMode bits of a record: readable and executable by everyone (every entry has them). */
    public static final int MODE_READ_EXECUTE_ALL = 0x16d0000;
    /** FileMode bits of a record: writable by everyone (an entry that is not read-only). */
    public static final int MODE_WRITE_ALL = 0x920000;

    static {
        System.loadLibrary("vantrell");
    }

    /** Only subclasses: the natives are static. */
    protected BaseFileSystem() {
    }

    /**
     * Binds the application's classes and methods that the library makes and calls back
     * ({@code FileInfo}, {@code FileInfoEx}, {@code IProgressMonitor}, {@code ISyncProgressMonitor},
     * {@code UrlEx}, {@code Principal}, in this order); open (not guarded). Call it once, from one
     * thread, before any other native; the classes must be visible from this class's class loader.
     * The first call decides for the life of the process: later calls do nothing and raise nothing,
     * also after a failure.
     *
     * <p>A failure leaves the guarded natives refusing and its exception pending, so this call
     * throws it:
     *
     * @throws NoClassDefFoundError a bound class is missing: the virtual machine's error, whose
     *     message is the class's name ({@code com/vantrell/io/UrlEx})
     * @throws NoSuchMethodError a bound constructor or method is missing: the virtual machine's
     *     error, whose message names it (HotSpot: the class, member and signature,
     *     {@code Lcom/vantrell/io/UrlEx;.<init>(Ljava/lang/String;J)V})
     * @throws IllegalStateException "Cannot find class " and the class's name, or "Cannot find
     *     method " and the class, member and signature
     *     ({@code Cannot find method com/vantrell/io/UrlEx.<init>(Ljava/lang/String;J)V}), when the
     *     virtual machine raised nothing of its own
     * @throws OutOfMemoryError the virtual machine's, when it cannot make a reference
     */
    public static native void nInitStatic();

    /**
     * The record of one file or folder; guarded, any thread. Reads the entry itself, not a link's
     * target; a device path is refused without being opened.
     *
     * @param path the entry's path (see Paths above)
     * @param name the record's name ({@link FileInfo}'s first field), stored as given
     * @param infoFlags 0 for a {@link FileInfo}; with any bit of {@link #INFO_EXTENDED} a
     *     {@link com.vantrell.io.FileInfoEx}, whose access and creation times the flags ask for and
     *     whose owner and group are best effort (null for a folder or a file that cannot be read)
     * @return the record, never null
     * @throws IllegalStateException "Not initialized"
     * @throws IllegalArgumentException "Invalid input path": path null, with a zero character, or
     *     one the system would resolve to another entry (see Paths above)
     * @throws IOException the system's text: a missing file, a bad path, denied access, a device
     *     (the text of ERROR_NOT_SUPPORTED)
     * @throws OutOfMemoryError "Cannot allocate path buffer": a long path that cannot be copied
     */
    public static native FileInfo nGetFileInfo(String path, String name, int infoFlags) throws IOException;

    /**
     * The entries of a folder in the system's order, without "." and ".."; guarded, any thread.
     *
     * @param pattern the folder's path, a backslash and a wildcard ({@code C:\data\*}); the folder
     *     takes the path rule (see Paths above), the wildcard is the system's; a last name
     *     without a wildcard lists only the entry of that name or 8.3 name
     * @param infoFlags as for {@link #nGetFileInfo}; extended records need a full path of at most
     *     259 characters for each entry
     * @param monitor asked {@code isCanceled()} once per {@code batchSize} entries, or null
     * @param batchSize entries between two questions to the monitor
     * @return the records, an empty array when nothing matches; what was gathered so far when the
     *     monitor cancelled
     * @throws IllegalStateException "Not initialized"
     * @throws IllegalArgumentException "Invalid input path": pattern null, with a zero character,
     *     or one the system would resolve to another entry;
     *     "Full path not specified on extended attributes": an extended listing whose entries' full
     *     paths exceed 259 characters
     * @throws IOException the system's text: a missing folder, denied access, a bad pattern, a
     *     failure while reading on; "Find next file failed with unknown reason"
     * @throws OutOfMemoryError "Cannot allocate path buffer" (a long path that cannot be copied);
     *     "To allocate array for copy", or the virtual machine's
     * @throws RuntimeException whatever the monitor's {@code isCanceled()} throws
     */
    public static native FileInfo[] nListFileInfos(String pattern, int infoFlags, IProgressMonitor monitor,
                                                   int batchSize) throws IOException;

    /**
     * Changes what changeFlags name, times first, then the attributes; guarded, any thread. Nothing
     * is rolled back: a time set before a later step failed stays set.
     *
     * @param path the file or folder (see Paths above)
     * @param changeFlags the {@code CHANGE_*} bits
     * @param modified the modification time, read with {@link #CHANGE_MODIFIED_TIME}
     * @param accessed the access time, read with {@link #CHANGE_ACCESS_TIME}
     * @param created the creation time, read with {@link #CHANGE_CREATION_TIME}
     * @param fileMode read-only unless it has {@link #MODE_WRITE_ALL} ({@link #CHANGE_PERMISSIONS});
     *     {@link #MODE_HIDDEN}, {@link #MODE_SYSTEM}, {@link #MODE_ARCHIVE} ({@link #CHANGE_ATTRIBUTES})
     * @throws IllegalStateException "Not initialized"
     * @throws IllegalArgumentException "Invalid input path": path null, with a zero character, or
     *     one the system would resolve to another entry (see Paths above)
     * @throws IOException the system's text: a device or a pipe, a missing file, denied access, a
     *     read-only file or one held open elsewhere (no time changed), or a failed time or
     *     attribute step
     * @throws OutOfMemoryError "Cannot allocate path buffer": a long path that cannot be copied
     */
    public static native void nSetFileInfo(String path, int changeFlags, long modified, long accessed,
                                           long created, int fileMode) throws IOException;

    /**
     * The account behind an owner's security identifier; guarded, any thread.
     *
     * @param sid the identifier's string form ({@code S-1-5-18}), as a record's owner holds it
     * @param unused not read
     * @return a {@link Principal} of that same string object and the bare account name
     * @throws IllegalStateException "Not initialized"
     * @throws IllegalArgumentException "Invalid input path": sid null or with a zero character
     * @throws IOException the system's text: no valid identifier, or no account for it
     * @throws OutOfMemoryError "Cannot allocate path buffer" (a long path that cannot be copied);
     *     "Cannot allocate memory for principal"
     */
    public static native Principal nGetUser(String sid, int unused) throws IOException;

    /**
     * The account behind a group's security identifier; guarded, any thread. As {@link #nGetUser}.
     *
     * @param sid the identifier's string form, as a record's group holds it
     * @param unused not read
     * @return a {@link Principal} of that same string object and the bare account name
     * @throws IllegalStateException "Not initialized"
     * @throws IllegalArgumentException "Invalid input path": sid null or with a zero character
     * @throws IOException the system's text: no valid identifier, or no account for it
     * @throws OutOfMemoryError "Cannot allocate path buffer" (a long path that cannot be copied);
     *     "Cannot allocate memory for principal"
     */
    public static native Principal nGetGroup(String sid, int unused) throws IOException;

    /**
     * The target of a symbolic link exactly as stored in the link (its substitute name), without
     * following it; guarded, any thread.
     *
     * @param path the link (see Paths above)
     * @return the stored target
     * @throws IllegalStateException "Not initialized"
     * @throws NullPointerException "path"
     * @throws IllegalArgumentException "Invalid input path": a zero character, or a path the system
     *     would resolve to another entry (see Paths above)
     * @throws IOException the system's text: a device or a pipe, the link cannot be opened, or is
     *     no reparse point;
     *     "Not a link or reparse point", "Not a symbolic link" (a junction, ...), "Invalid symbolic
     *     link offset/length"
     * @throws OutOfMemoryError "Cannot allocate path buffer" (a long path that cannot be copied);
     *     "Cannot allocate reparse data buffer"
     */
    public static native String nReadSymbolicLink(String path) throws IOException;

    /**
     * Makes a symbolic link; guarded, any thread. A relative target is stored as given; an absolute
     * one takes the literal form where the ordinary one would rewrite it (see Paths above).
     *
     * @param link the link to make (see Paths above)
     * @param target what it points to
     * @param directory true for a link to a folder
     * @throws IllegalStateException "Not initialized"
     * @throws UnsupportedOperationException "CreateSymbolicLink not supported": a Windows without
     *     symbolic links
     * @throws NullPointerException "path to link", "path to target"
     * @throws IllegalArgumentException "Invalid input path": a zero character, or a path the system
     *     would resolve to another entry
     * @throws IOException the system's text: a missing privilege, an existing link path, ...
     * @throws OutOfMemoryError "Cannot allocate path buffer": a long path that cannot be copied
     */
    public static native void nCreateSymbolicLink(String link, String target, boolean directory)
        throws IOException;

    /**
     * Copies a file with the system's copy engine; guarded, any thread. Blocks the calling thread
     * until the copy ends; what a stop or a failure leaves at the destination is the system's.
     *
     * @param source the file to copy (see Paths above; a device or pipe is refused)
     * @param destination the copy's path (the same rule)
     * @param failIfExists true to fail when the destination exists
     * @param monitor receives the byte increments of the file's main stream as they are copied
     *     ({@code bytesTransferred}) and stops the copy by answering false; or null
     * @return the bytes copied, or reported so far when the monitor stopped the copy (no exception
     *     then)
     * @throws IllegalStateException "Not initialized"
     * @throws NullPointerException "source", "destination"
     * @throws IllegalArgumentException "Invalid input path": a zero character, or a path the system
     *     would resolve to another entry
     * @throws IOException "CopyFile failed 'the system's text'": an existing destination with
     *     failIfExists, a missing source, denied access, a full disk, a device
     * @throws OutOfMemoryError "Cannot allocate path buffer": a long path that cannot be copied
     * @throws RuntimeException whatever the monitor's {@code bytesTransferred} throws (the copy
     *     stops)
     */
    public static native long nCopyFileCallback(String source, String destination, boolean failIfExists,
                                                ISyncProgressMonitor monitor) throws IOException;

    /**
     * Moves a file; guarded, any thread. Within one volume a rename, reported once with the file's
     * size; across volumes a copy and a delete. Otherwise as {@link #nCopyFileCallback}.
     *
     * @param source the file to move (see Paths above)
     * @param destination its new path (the same rule)
     * @param failIfExists true to fail when the destination exists
     * @param monitor as for {@link #nCopyFileCallback}, or null
     * @return the bytes moved, or reported so far when the monitor stopped the move
     * @throws IllegalStateException "Not initialized"
     * @throws NullPointerException "source", "destination"
     * @throws IllegalArgumentException "Invalid input path": a zero character, or a path the system
     *     would resolve to another entry
     * @throws IOException "MoveFile failed 'the system's text'"
     * @throws OutOfMemoryError "Cannot allocate path buffer": a long path that cannot be copied
     * @throws RuntimeException whatever the monitor's {@code bytesTransferred} throws
     */
    public static native long nMoveFileCallback(String source, String destination, boolean failIfExists,
                                                ISyncProgressMonitor monitor) throws IOException;

    /**
     * Compares two files 64 KiB at a time, stopping at the first chunk that differs; guarded, any thread.
     *
     * @param file1 the first file (see Paths above; a device is refused)
     * @param file2 the second file (the same rule)
     * @param monitor asked {@code isCanceled()} once per chunk, or null
     * @return true when both hold the same bytes; false when they differ or the monitor cancelled
     * @throws IllegalStateException "Not initialized"
     * @throws NullPointerException "file1", "file2"
     * @throws IllegalArgumentException "Invalid path 1", "Invalid path 2": a zero character, or a
     *     path the system would resolve to another entry
     * @throws IOException "Cannot open file 1", "Cannot open file 2" (missing, a folder, denied, in
     *     use, a device: no system text), "Error reading file 1", "Error reading file 2"
     * @throws OutOfMemoryError "Cannot allocate path buffer" (a long path that cannot be copied);
     *     "Cannot allocate comparison buffers"
     * @throws RuntimeException whatever the monitor's {@code isCanceled()} throws
     */
    public static native boolean nCompareByteByByte(String file1, String file2, IProgressMonitor monitor)
        throws IOException;
}
