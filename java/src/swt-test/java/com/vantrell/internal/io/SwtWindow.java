package com.vantrell.internal.io;

import static org.junit.jupiter.api.Assertions.fail;

import java.util.function.BooleanSupplier;
import org.eclipse.swt.SWT;
import org.eclipse.swt.graphics.Color;
import org.eclipse.swt.graphics.GC;
import org.eclipse.swt.graphics.Image;
import org.eclipse.swt.widgets.Display;
import org.eclipse.swt.widgets.Shell;

/**
 * An SWT window on the test's thread, which is SWT's user-interface thread: the display, a shell
 * that counts its paints and resizes, and the event loop run until a condition holds.
 */
final class SwtWindow implements AutoCloseable {
    static final long TIMEOUT_MILLIS = 20000;

    final Display display;
    final Shell shell;
    int paints;
    int resizes;

    SwtWindow(String title) {
        Display current = Display.getCurrent();
        display = current != null ? current : new Display();
        shell = new Shell(display);
        shell.setText(title + " " + System.nanoTime());
        shell.setSize(420, 300);
        shell.addListener(SWT.Paint, e -> paints++);
        shell.addListener(SWT.Resize, e -> resizes++);
    }

    void open() {
        shell.open();
        runUntil(() -> paints > 0, "the first paint");
    }

    /** Runs the event loop until the condition holds; fails after the timeout. */
    void runUntil(BooleanSupplier condition, String what) {
        long end = System.currentTimeMillis() + TIMEOUT_MILLIS;
        while (!condition.getAsBoolean()) {
            if (System.currentTimeMillis() > end) {
                fail("timed out waiting for " + what);
            }
            if (!display.readAndDispatch()) {
                display.timerExec(10, () -> { });
                display.sleep();
            }
        }
    }

    /** Runs the event loop until nothing is left to dispatch. */
    void drain() {
        long end = System.currentTimeMillis() + TIMEOUT_MILLIS;
        while (display.readAndDispatch() && System.currentTimeMillis() < end) {
            // dispatching
        }
    }

    /** An image of one colour, 16 by 16 pixels (0xRRGGBB). */
    Image image(int rgb) {
        Image image = new Image(display, 16, 16);
        GC gc = new GC(image);
        Color colour = new Color(display, rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff);
        gc.setBackground(colour);
        gc.fillRectangle(0, 0, 16, 16);
        gc.dispose();
        return image;
    }

    @Override
    public void close() {
        shell.dispose();
        drain();
    }
}
