package com.vantrell.internal.io;

import java.security.SecureRandom;
import org.junit.platform.launcher.LauncherSession;
import org.junit.platform.launcher.LauncherSessionListener;

/**
 * Runs before the first test (registered in META-INF/services): seeds SecureRandom, which the
 * temporary folders of the tests need and whose first seed runs JDK natives of their own, so
 * that whatever the runtime prints there comes before the line that marks the start of the
 * tests (java/run-suite.sh reads it).
 */
public final class SuiteStart implements LauncherSessionListener {
    @Override
    public void launcherSessionOpened(LauncherSession session) {
        new SecureRandom().nextLong();
        System.out.println("suite: started, tests follow");
        System.out.flush();
    }
}
