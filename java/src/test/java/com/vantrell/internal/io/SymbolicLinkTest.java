package com.vantrell.internal.io;

import static com.vantrell.internal.io.NativeLibrary.assertSystemText;
import static com.vantrell.internal.io.NativeLibrary.windowsPath;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;

class SymbolicLinkTest extends InitialisedTest {
    @Test
    void readingAFileOrFolderThatIsNoLinkGivesTheSystemsText() throws IOException {
        Path file = Files.write(folder.resolve("plain"), new byte[] {1});
        for (Path notALink : new Path[] {file, folder}) {
            assertSystemText(assertThrows(IOException.class,
                                                       () -> BaseFileSystem.nReadSymbolicLink(windowsPath(notALink))));
        }
        assertSystemText(assertThrows(IOException.class, () -> BaseFileSystem.nReadSymbolicLink(
            windowsPath(folder.resolve("missing")))));
    }

    @Test
    void nullPathsAreNamed() {
        assertEquals("path", assertThrows(NullPointerException.class, () -> BaseFileSystem.nReadSymbolicLink(null))
                                 .getMessage());
        assertEquals("path to link", assertThrows(NullPointerException.class,
                                                  () -> BaseFileSystem.nCreateSymbolicLink(null, null, false))
                                         .getMessage());
        assertEquals("path to target", assertThrows(NullPointerException.class,
                                                    () -> BaseFileSystem.nCreateSymbolicLink("link", null, true))
                                           .getMessage());
    }
}
