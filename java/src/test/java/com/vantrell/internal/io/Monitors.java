package com.vantrell.internal.io;

import java.util.function.BooleanSupplier;
import org.eclipse.core.runtime.IProgressMonitor;
import org.eclipse.core.runtime.NullProgressMonitor;

/** The Eclipse runtime's monitors as the tests use them. */
final class Monitors {
    private Monitors() {
    }

    /** A monitor whose every isCanceled() asks the supplier. */
    static IProgressMonitor asking(BooleanSupplier canceled) {
        return new NullProgressMonitor() {
            @Override
            public boolean isCanceled() {
                return canceled.getAsBoolean();
            }
        };
    }

    static IProgressMonitor canceled() {
        IProgressMonitor monitor = new NullProgressMonitor();
        monitor.setCanceled(true);
        return monitor;
    }
}
