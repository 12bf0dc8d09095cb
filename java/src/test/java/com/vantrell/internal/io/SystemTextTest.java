package com.vantrell.internal.io;

import static com.vantrell.internal.io.NativeLibrary.windowsPath;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.condition.EnabledIfSystemProperty;

/**
 * System texts beyond ASCII reach Java intact. Runs when the system speaks a language written
 * outside Latin-1 (vantrell.system.texts=cjk, for instance a Japanese Windows): its texts then
 * have no character from U+0080 to U+00FF, the mark of bytes decoded in the wrong encoding.
 */
@EnabledIfSystemProperty(named = "vantrell.system.texts", matches = "cjk")
class SystemTextTest extends InitialisedTest {
    @Test
    void aSystemTextBeyondLatin1ArrivesAsTheSystemWroteIt() {
        String missing = windowsPath(folder.resolve("missing"));
        String text = assertThrows(IOException.class, () -> BaseFileSystem.nGetFileInfo(missing, "m", 0))
                          .getMessage();
        assertTrue(text.chars().anyMatch(c -> c > 0xff), text);
        assertTrue(text.chars().noneMatch(c -> c >= 0x80 && c <= 0xff || c == 0xfffd), text);

        String prefixed = assertThrows(IOException.class, () -> BaseFileSystem.nCopyFileCallback(
            missing, windowsPath(folder.resolve("copy")), false, null)).getMessage();
        assertEquals("CopyFile failed '" + text + "'", prefixed);
    }
}
