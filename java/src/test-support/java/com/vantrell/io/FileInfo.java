package com.vantrell.io;

/**
 * Test stand-in of the application's file record: only what the native library constructs.
 * Not the application's own class.
 */
public class FileInfo {
    private final String name;
    private final int mode;
    private final long size;
    private final long modified;

    public FileInfo(String name, int mode, long size, long modified) {
        this.name = name;
        this.mode = mode;
        this.size = size;
        this.modified = modified;
    }

    public String getName() {
        return name;
    }

    public int getMode() {
        return mode;
    }

    public long getSize() {
        return size;
    }

    public long getModified() {
        return modified;
    }

    @Override
    public String toString() {
        return getClass().getSimpleName() + "[" + name + ", mode 0x" + Integer.toHexString(mode) + ", " + size
            + " bytes, modified " + modified + "]";
    }
}
