package com.vantrell.bridge;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.vantrell.internal.io.BaseFileSystem;
import com.vantrell.internal.io.win32.FileSystem;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

/**
 * Run with VANTRELL_BRIDGE_WINE_RUN naming no program: every native raises the
 * same clear error, on every call, without a hang.
 */
@Timeout(60)
class StartUpFailureTest {
    @Test
    void anUnusableWineRunIsNamedInTheError() {
        String wineRun = System.getenv("VANTRELL_BRIDGE_WINE_RUN");
        assumeTrue(wineRun != null && !new java.io.File(wineRun).canExecute(), "VANTRELL_BRIDGE_WINE_RUN is usable");
        for (int i = 0; i < 2; i++) {
            UnsatisfiedLinkError e = assertThrows(UnsatisfiedLinkError.class, BaseFileSystem::nInitStatic);
            assertTrue(e.getMessage().startsWith("vantrell bridge: VANTRELL_BRIDGE_WINE_RUN: cannot run " + wineRun),
                       e.getMessage());
            UnsatisfiedLinkError again = assertThrows(UnsatisfiedLinkError.class,
                                                      () -> FileSystem.nFindCloseChangeNotification(0));
            assertEquals(e.getMessage(), again.getMessage());
        }
    }
}
