package com.vantrell.sample;

import com.vantrell.internal.io.BaseFileSystem;
import java.io.IOException;
import org.eclipse.core.runtime.IProgressMonitor;
import org.eclipse.core.runtime.NullProgressMonitor;
import org.eclipse.core.runtime.SubMonitor;
import org.eclipse.swt.widgets.Display;
import org.eclipse.swt.widgets.ProgressBar;

/**
 * A progress monitor shown in a progress bar, as a progress dialog shows one: the work reports
 * from its worker thread, the bar changes on the window's thread, and the window's Cancel button
 * cancels the monitor that the library asks.
 */
final class Progress extends NullProgressMonitor {
    private final ProgressBar bar;
    private volatile int done;

    Progress(ProgressBar bar) {
        this.bar = bar;
        bar.setSelection(0);
    }

    @Override
    public void beginTask(String name, int totalWork) {
        done = 0;
        bar.getDisplay().asyncExec(() -> {
            if (!bar.isDisposed()) {
                bar.setMaximum(Math.max(1, totalWork));
                bar.setSelection(0);
            }
        });
    }

    @Override
    public void worked(int work) {
        int now = done += work;
        bar.getDisplay().asyncExec(() -> {
            if (!bar.isDisposed()) {
                bar.setSelection(now);
            }
        });
    }

    /**
     * A monitor for a native that asks isCanceled() once per chunk (the comparison does): each
     * question counts one chunk of the task.
     */
    static Chunks perChunk(IProgressMonitor monitor, int chunks) {
        return new Chunks(SubMonitor.convert(monitor, chunks));
    }

    /** The monitor that counts a native's questions as chunks of the task. */
    static final class Chunks extends NullProgressMonitor {
        private final SubMonitor task;
        private volatile int asked;

        private Chunks(SubMonitor task) {
            this.task = task;
        }

        @Override
        public boolean isCanceled() {
            asked++;  // one thread asks: the native's caller
            task.worked(1);
            return task.isCanceled();
        }

        int asked() {
            return asked;
        }
    }

    /**
     * Copies a file, counting the bytes the copy reports in KiB of the monitor's task; a
     * cancelled monitor stops the copy at its next report. Returns the bytes copied.
     */
    static long copy(String source, String destination, IProgressMonitor monitor) throws IOException {
        long[] reported = {0};
        return BaseFileSystem.nCopyFileCallback(source, destination, true, bytes -> {
            long before = reported[0] / 1024;
            reported[0] += bytes;
            monitor.worked((int) (reported[0] / 1024 - before));
            return !monitor.isCanceled();
        });
    }

    /** Work on a worker thread: the natives declare the IOException they raise. */
    interface Work {
        void run(IProgressMonitor monitor) throws IOException;
    }

    /**
     * Runs the work on a thread of its own: the natives block while the system works, and the
     * window's thread must keep dispatching its events (and the library's menu natives).
     */
    static void onWorker(Display display, String name, Progress progress, Work work) {
        Thread worker = new Thread(() -> {
            try {
                work.run(progress);
            } catch (IOException | RuntimeException e) {
                display.asyncExec(() -> {
                    throw new IllegalStateException("the " + name + " failed", e);
                });
            }
        }, "vantrell " + name);
        worker.setDaemon(true);
        worker.start();
    }
}
