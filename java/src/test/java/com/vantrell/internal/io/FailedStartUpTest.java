package com.vantrell.internal.io;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.vantrell.internal.io.win32.FileSystem;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.condition.EnabledIfSystemProperty;

/**
 * Start-up on a class path without com.vantrell.io.UrlEx, a class the library binds but never
 * uses (vantrell.startup=without-UrlEx; a JVM of its own, since start-up happens once).
 */
@EnabledIfSystemProperty(named = "vantrell.startup", matches = "without-UrlEx")
class FailedStartUpTest {
    @Test
    void aMissingBoundClassFailsStartUpForTheLifeOfTheProcess() {
        NoClassDefFoundError missing = assertThrows(NoClassDefFoundError.class, BaseFileSystem::nInitStatic);
        assertEquals("com/vantrell/io/UrlEx", missing.getMessage());

        assertDoesNotThrow(BaseFileSystem::nInitStatic);  // not tried again
        IllegalStateException refused = assertThrows(IllegalStateException.class,
                                                      () -> BaseFileSystem.nGetGroup("S-1-1-0", 0));
        assertEquals("Not initialized", refused.getMessage());
        assertFalse(FileSystem.nFindCloseChangeNotification(0));  // unguarded natives still work
    }
}
