package com.vantrell.io;

/**
 * The sample application's record of one file or folder, as vantrell.dll makes it for a query
 * or a listing: the library calls this constructor with the fields in this order.
 */
public class FileInfo {
    /** The entry's name, without its folder. */
    public final String name;
    /** The library's MODE_* bits (folder, hidden, link, ...) and permission bits. */
    public final int mode;
    /** The size in bytes (0 for a folder). */
    public final long size;
    /** The time of the last change, in milliseconds since 1970 (UTC). */
    public final long modified;

    public FileInfo(String name, int mode, long size, long modified) {
        this.name = name;
        this.mode = mode;
        this.size = size;
        this.modified = modified;
    }

    /** Whether the entry is a folder (the library's MODE_DIRECTORY bit). */
    public boolean isFolder() {
        return (mode & 0x1) != 0;
    }
}
