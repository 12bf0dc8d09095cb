package com.vantrell.io;

/**
 * Test stand-in of the application's extended file record. Owner and group are the string
 * forms of security identifiers, or null. Not the application's own class.
 */
public class FileInfoEx extends FileInfo {
    private final long accessed;
    private final long created;
    private final Object owner;
    private final Object group;

    public FileInfoEx(String name, int mode, long size, long modified, long accessed, long created, Object owner,
                      Object group) {
        super(name, mode, size, modified);
        this.accessed = accessed;
        this.created = created;
        this.owner = owner;
        this.group = group;
    }

    public long getAccessed() {
        return accessed;
    }

    public long getCreated() {
        return created;
    }

    public Object getOwner() {
        return owner;
    }

    public Object getGroup() {
        return group;
    }
}
