package com.vantrell.bridge;

/** Figures of the JVM bridge library (libvantrell.so): not part of the DLL. */
public final class BridgeStats {
    static {
        System.loadLibrary("vantrell");
    }

    private BridgeStats() {
    }

    /** JNI calls of the DLL carried back to this JVM so far. */
    public static native long jniCalls();

    /** Native calls carried to the Wine-side host so far. */
    public static native long nativeCalls();

    /** The loopback port the host listens on; 0 before the first native call. */
    public static native int hostPort();

    static String windowsPath(java.nio.file.Path path) {
        return "Z:" + path.toAbsolutePath().toString().replace('/', '\\');
    }
}
