package com.vantrell.interfaces;

/** Test stand-in of the application's copy progress interface. Not the application's own. */
public interface ISyncProgressMonitor {
    /** Bytes copied since the last call; false stops the copy. */
    boolean bytesTransferred(long bytes);
}
