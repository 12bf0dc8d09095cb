package com.vantrell.internal.io;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.vantrell.internal.io.win32.FileSystem;
import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Map;
import java.util.TreeMap;
import org.junit.jupiter.api.Test;

/**
 * The natives declared here against the library's own list (natives.table, given by the
 * system property vantrell.natives.table): the same methods, each with the argument bytes of
 * its 32-bit export.
 */
class DeclarationsTest {
    @Test
    void theDeclaredNativesAreTheLibrarysExports() throws IOException {
        String table = System.getProperty("vantrell.natives.table");
        assumeTrue(table != null, "vantrell.natives.table not set");

        Map<String, Integer> exported = new TreeMap<>();
        for (String line : Files.readAllLines(Paths.get(table))) {
            String[] row = line.trim().split("\\s+");
            if (row.length >= 6 && !row[0].startsWith("#")) {
                exported.put(row[0] + " " + row[1], Integer.valueOf(row[3]));
            }
        }

        Map<String, Integer> declared = new TreeMap<>();
        for (Class<?> cls : new Class<?>[] {BaseFileSystem.class, FileSystem.class}) {
            for (Method method : cls.getDeclaredMethods()) {
                if (Modifier.isNative(method.getModifiers())) {
                    assertEquals(Modifier.STATIC, method.getModifiers() & Modifier.STATIC, method.toString());
                    declared.put(cls.getName().replace('.', '/') + " " + method.getName(), argumentBytes(method));
                }
            }
        }
        assertEquals(exported, declared);
    }

    /** The environment and the class, 8 bytes per long or double, 4 per any other argument. */
    private static int argumentBytes(Method method) {
        int bytes = 8;
        for (Class<?> type : method.getParameterTypes()) {
            bytes += type == long.class || type == double.class ? 8 : 4;
        }
        return bytes;
    }
}
