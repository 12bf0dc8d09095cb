package com.vantrell.internal.io;

import java.nio.file.Path;

/** What every test of the natives shares: start-up done once, and paths as the library takes them. */
final class NativeLibrary {
    private static boolean initialised;

    private NativeLibrary() {
    }

    /** Runs the library's start-up once for the JVM; its outcome lasts for the process. */
    static synchronized void initialise() {
        if (!initialised) {
            initialised = true;
            BaseFileSystem.nInitStatic();
        }
    }

    static synchronized boolean initialised() {
        return initialised;
    }

    /**
     * The Windows form of a path: unchanged on Windows; elsewhere the library runs under Wine,
     * where a Unix path /a/b is Z:\a\b.
     */
    static String windowsPath(Path path) {
        String absolute = path.toAbsolutePath().toString();
        if (System.getProperty("os.name").startsWith("Windows")) {
            return absolute;
        }
        return "Z:" + absolute.replace('/', '\\');
    }
}
