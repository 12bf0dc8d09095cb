package com.vantrell.internal.io;

import static com.vantrell.internal.io.NativeLibrary.windowsPath;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.vantrell.interfaces.ISyncProgressMonitor;
import com.vantrell.io.FileInfo;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.concurrent.Callable;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import org.eclipse.core.runtime.IProgressMonitor;
import org.eclipse.core.runtime.NullProgressMonitor;
import org.eclipse.core.runtime.SubMonitor;
import org.eclipse.swt.SWT;
import org.eclipse.swt.layout.FillLayout;
import org.eclipse.swt.widgets.Button;
import org.eclipse.swt.widgets.ProgressBar;
import org.eclipse.swt.widgets.Table;
import org.eclipse.swt.widgets.TableColumn;
import org.eclipse.swt.widgets.TableItem;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * The file natives in an SWT window, as the application calls them: on a worker thread, with the
 * Eclipse runtime's monitors, the results shown on SWT's user-interface thread while its event
 * loop keeps running.
 */
class SwtFileOperationsTest extends InitialisedTest {
    private SwtWindow window;

    /** Wine's copy engine never calls the progress routine: the copies run with the stand-in. */
    @BeforeAll
    static void standInCopyEngine() {
        SuiteNatives.useStandInCopyEngine(true);
    }

    @AfterAll
    static void systemCopyEngine() {
        SuiteNatives.useStandInCopyEngine(false);
    }

    @BeforeEach
    void openWindow() {
        window = new SwtWindow("vantrell swt files");
        window.shell.setLayout(new FillLayout());
    }

    @AfterEach
    void closeWindow() {
        window.close();
    }

    /** Runs the task on a worker thread while the event loop runs; rethrows what it threw. */
    private <T> T onWorker(Callable<T> task) throws Exception {
        AtomicReference<T> result = new AtomicReference<>();
        AtomicReference<Exception> failure = new AtomicReference<>();
        CountDownLatch done = new CountDownLatch(1);
        Thread worker = new Thread(() -> {
            try {
                result.set(task.call());
            } catch (Exception e) {
                failure.set(e);
            } finally {
                done.countDown();
                window.display.wake();
            }
        }, "vantrell worker");
        worker.start();
        window.runUntil(() -> done.getCount() == 0, "the worker");
        worker.join();
        if (failure.get() != null) {
            throw failure.get();
        }
        return result.get();
    }

    @Test
    void aFolderListedIntoATableWithAMonitorCancelledFromTheWindow() throws Exception {
        for (int i = 0; i < 60; i++) {
            Files.write(folder.resolve(String.format("entry%02d.txt", i)), new byte[i]);
        }
        String pattern = windowsPath(folder) + "\\*";
        Table table = new Table(window.shell, SWT.BORDER | SWT.FULL_SELECTION);
        new TableColumn(table, SWT.LEFT).setText("Name");
        new TableColumn(table, SWT.RIGHT).setText("Size");
        Button cancel = new Button(window.shell, SWT.PUSH);
        cancel.setText("Cancel");
        window.open();
        Thread ui = Thread.currentThread();

        // The whole folder, then one listing that the window's Cancel button stops: on the third
        // question (after 30 entries) the worker waits until the button, pressed on the
        // window's thread, has cancelled the monitor.
        FileInfo[] all = onWorker(() -> BaseFileSystem.nListFileInfos(pattern, 0, new NullProgressMonitor(), 10));
        assertEquals(60, all.length);
        NullProgressMonitor monitor = new NullProgressMonitor();
        cancel.addListener(SWT.Selection, e -> monitor.setCanceled(true));
        AtomicInteger questions = new AtomicInteger();
        IProgressMonitor asked = new NullProgressMonitor() {
            @Override
            public boolean isCanceled() {
                assertNotSame(ui, Thread.currentThread());
                if (questions.incrementAndGet() == 3) {
                    window.display.asyncExec(() -> cancel.notifyListeners(SWT.Selection, null));
                    long end = System.currentTimeMillis() + SwtWindow.TIMEOUT_MILLIS;
                    while (!monitor.isCanceled() && System.currentTimeMillis() < end) {
                        Thread.onSpinWait();
                    }
                }
                return monitor.isCanceled();
            }
        };
        FileInfo[] listed = onWorker(() -> BaseFileSystem.nListFileInfos(pattern, 0, asked, 10));
        assertEquals(3, questions.get());
        assertEquals(30, listed.length);

        for (FileInfo record : listed) {
            new TableItem(table, SWT.NONE).setText(new String[] {record.getName(), Long.toString(record.getSize())});
        }
        window.drain();
        assertEquals(30, table.getItemCount());
        assertEquals(Arrays.asList(Arrays.copyOf(all, 30)).toString(), Arrays.asList(listed).toString());
        assertEquals("entry07.txt", table.getItem(7).getText(0));
        assertEquals("7", table.getItem(7).getText(1));
    }

    /**
     * A progress dialog of the application's kind (JFace's ProgressMonitorDialog does the same):
     * the work on a worker thread, the bar and the Cancel button on the window's thread, whose
     * event loop keeps running.
     */
    private static final class ProgressDialog extends NullProgressMonitor {
        final ProgressBar bar;
        final Button cancel;
        volatile int worked;

        ProgressDialog(SwtWindow window) {
            bar = new ProgressBar(window.shell, SWT.SMOOTH);
            cancel = new Button(window.shell, SWT.PUSH);
            cancel.setText("Cancel");
            cancel.addListener(SWT.Selection, e -> setCanceled(true));
        }

        @Override
        public void beginTask(String name, int totalWork) {
            bar.getDisplay().asyncExec(() -> bar.setMaximum(totalWork));
        }

        @Override
        public void worked(int work) {
            int now = worked += work;
            bar.getDisplay().asyncExec(() -> {
                if (!bar.isDisposed()) {
                    bar.setSelection(now);
                }
            });
        }
    }

    @Test
    void aComparisonAndAMonitoredCopyFromAProgressDialogWhileTheWindowResponds() throws Exception {
        int chunks = 40;
        byte[] bytes = new byte[chunks * 65536];
        Arrays.fill(bytes, (byte) 7);
        String first = windowsPath(Files.write(folder.resolve("first.bin"), bytes));
        String second = windowsPath(Files.write(folder.resolve("second.bin"), bytes));
        ProgressDialog dialog = new ProgressDialog(window);
        window.open();
        // The library asks isCanceled() once per 64 KiB: the application moves the bar there.
        SubMonitor comparison = SubMonitor.convert(dialog, "Comparing", chunks);
        IProgressMonitor perChunk = new NullProgressMonitor() {
            @Override
            public boolean isCanceled() {
                comparison.worked(1);
                return comparison.isCanceled();
            }
        };
        assertTrue(onWorker(() -> BaseFileSystem.nCompareByteByByte(first, second, perChunk)));
        window.drain();
        assertTrue(dialog.bar.getMaximum() > 1, "the task's ticks");
        assertEquals(dialog.bar.getMaximum(), dialog.bar.getSelection(), "the bar at its end");

        // The copy reports its bytes; the Cancel button, pressed halfway on the window's thread
        // while the worker waits for it, stops it.
        Path copy = folder.resolve("copy.bin");
        AtomicInteger reports = new AtomicInteger();
        long half = bytes.length / 2;
        long[] done = {0};
        ISyncProgressMonitor copyMonitor = increment -> {
            done[0] += increment;
            reports.incrementAndGet();
            dialog.worked(1);
            if (done[0] >= half && !dialog.isCanceled()) {
                window.display.asyncExec(() -> dialog.cancel.notifyListeners(SWT.Selection, null));
                long end = System.currentTimeMillis() + SwtWindow.TIMEOUT_MILLIS;
                while (!dialog.isCanceled() && System.currentTimeMillis() < end) {
                    Thread.onSpinWait();
                }
            }
            return !dialog.isCanceled();
        };
        long copied = onWorker(() -> BaseFileSystem.nCopyFileCallback(first, windowsPath(copy), false, copyMonitor));
        assertEquals(half, copied);
        assertEquals(chunks / 2, reports.get());
        assertTrue(dialog.isCanceled());
    }
}
