package com.vantrell.internal.io;

import java.nio.file.Path;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.io.TempDir;

/** Tests of natives that need the library's start-up, each with a temporary folder of its own. */
abstract class InitialisedTest {
    @TempDir
    Path folder;

    @BeforeAll
    static void startUp() {
        NativeLibrary.initialise();
    }
}
