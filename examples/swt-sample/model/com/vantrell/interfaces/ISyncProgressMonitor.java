package com.vantrell.interfaces;

/** What a copy or a move reports its progress to, on the thread that called it. */
public interface ISyncProgressMonitor {
    /** Bytes done since the last call; false stops the copy or the move. */
    boolean bytesTransferred(long bytes);
}
