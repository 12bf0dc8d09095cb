package com.vantrell.io;

/**
 * The record with the times and owners a query asked for besides (INFO_ACCESS_TIME and the
 * other INFO_* flags): the library calls this constructor with FileInfo's fields first.
 */
public class FileInfoEx extends FileInfo {
    /** The time of the last access, in milliseconds since 1970 (UTC). */
    public final long accessed;
    /** The time of creation, in milliseconds since 1970 (UTC). */
    public final long created;
    /** The owner's security identifier as a string (S-1-5-...), or null. */
    public final Object owner;
    /** The primary group's security identifier as a string, or null. */
    public final Object group;

    public FileInfoEx(String name, int mode, long size, long modified, long accessed, long created, Object owner,
                      Object group) {
        super(name, mode, size, modified);
        this.accessed = accessed;
        this.created = created;
        this.owner = owner;
        this.group = group;
    }
}
