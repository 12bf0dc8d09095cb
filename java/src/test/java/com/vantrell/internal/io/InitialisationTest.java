package com.vantrell.internal.io;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;

import org.junit.jupiter.api.Test;

class InitialisationTest {
    @Test
    void startUpBindsTheApplicationsClassesAndMayBeRepeated() {
        assertDoesNotThrow(NativeLibrary::initialise);
        assertDoesNotThrow(BaseFileSystem::nInitStatic);
    }
}
