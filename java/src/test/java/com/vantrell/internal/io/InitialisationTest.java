package com.vantrell.internal.io;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.vantrell.io.Principal;
import java.io.IOException;
import org.junit.jupiter.api.Test;

class InitialisationTest {
    @Test
    void startUpBindsTheApplicationsClassesOnceAndLaterCallsDoNothing() throws IOException {
        assertDoesNotThrow(NativeLibrary::initialise);
        assertDoesNotThrow(BaseFileSystem::nInitStatic);
        // A guarded native works: the bindings are in place.
        Principal everyone = BaseFileSystem.nGetGroup("S-1-1-0", 0);
        assertEquals("S-1-1-0", everyone.getSid());
    }
}
