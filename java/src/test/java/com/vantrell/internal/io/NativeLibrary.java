package com.vantrell.internal.io;

import static org.junit.jupiter.api.Assertions.assertFalse;

import java.nio.file.Path;

/** What the tests of the natives share: start-up once, paths as the library takes them, system texts. */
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

    /** A message of the system's own text: present, without its final full stop and line break. */
    static void assertSystemText(Exception thrown) {
        String message = thrown.getMessage();
        assertFalse(message == null || message.isEmpty(), "no message");
        assertFalse(message.endsWith(".") || message.endsWith("\n"), message);
    }
}
