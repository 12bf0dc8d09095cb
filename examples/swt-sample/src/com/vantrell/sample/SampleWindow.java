package com.vantrell.sample;

import com.vantrell.internal.io.BaseFileSystem;
import com.vantrell.io.FileInfo;
import java.io.File;
import java.text.DateFormat;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.Date;
import java.util.List;
import org.eclipse.swt.SWT;
import org.eclipse.swt.layout.GridData;
import org.eclipse.swt.layout.GridLayout;
import org.eclipse.swt.widgets.Button;
import org.eclipse.swt.widgets.Display;
import org.eclipse.swt.widgets.Label;
import org.eclipse.swt.widgets.ProgressBar;
import org.eclipse.swt.widgets.Shell;
import org.eclipse.swt.widgets.Table;
import org.eclipse.swt.widgets.TableColumn;
import org.eclipse.swt.widgets.TableItem;

/**
 * A small window over vantrell.dll: a folder listed with the library's records, two files
 * compared with a progress bar, the selected files copied into the folder's "copies" folder, the
 * Explorer context menu on a right-click.
 *
 * <p>usage: SampleWindow FOLDER [SCREENSHOT.png]. With a screenshot file it shows its own work
 * once (lists, compares two files of one size, copies the first, opens the context menu on
 * them), saves the window with the menu open and ends. Each step says what it did on the
 * standard output. On the class path this class's main runs it; in an OSGi framework,
 * {@link SampleBundle}.
 */
public final class SampleWindow {
    private final Display display;
    private final Shell shell;
    private final String folder;
    private final Table table;
    private final ProgressBar bar;
    private final Label status;
    private final Button compare;
    private final Button copy;
    private final Button cancel;
    private final ExplorerMenu explorerMenu;
    private Progress running;

    private SampleWindow(Display display, String folder) {
        this.display = display;
        this.folder = folder;
        shell = new Shell(display);
        shell.setText("vantrell sample - " + folder);
        shell.setLayout(new GridLayout(4, false));
        table = new Table(shell, SWT.BORDER | SWT.MULTI | SWT.FULL_SELECTION);
        table.setHeaderVisible(true);
        table.setLayoutData(new GridData(SWT.FILL, SWT.FILL, true, true, 4, 1));
        column("Name", 200, SWT.LEFT);
        column("Size", 90, SWT.RIGHT);
        column("Modified", 200, SWT.LEFT);
        compare = new Button(shell, SWT.PUSH);
        compare.setText("Compare the two selected");
        compare.addListener(SWT.Selection, e -> compareSelected(null));
        copy = new Button(shell, SWT.PUSH);
        copy.setText("Copy to copies\\");
        copy.addListener(SWT.Selection, e -> copySelected(null));
        bar = new ProgressBar(shell, SWT.SMOOTH);
        bar.setLayoutData(new GridData(SWT.FILL, SWT.CENTER, true, false));
        cancel = new Button(shell, SWT.PUSH);
        cancel.setText("Cancel");
        cancel.setEnabled(false);
        cancel.addListener(SWT.Selection, e -> running.setCanceled(true));
        status = new Label(shell, SWT.NONE);
        status.setLayoutData(new GridData(SWT.FILL, SWT.CENTER, true, false, 4, 1));
        explorerMenu = new ExplorerMenu(shell, table, this::selectedPaths, () -> refresh(null));
        shell.setSize(560, 420);
    }

    private void column(String title, int width, int alignment) {
        TableColumn column = new TableColumn(table, alignment);
        column.setText(title);
        column.setWidth(width);
    }

    private String pathOf(String name) {
        return folder + "\\" + name;
    }

    private String[] selectedPaths() {
        return Arrays.stream(table.getSelection()).map(item -> pathOf(item.getText(0))).toArray(String[]::new);
    }

    /** Lists the folder on a worker thread; the table is filled on the window's thread. */
    private void refresh(Runnable then) {
        Progress progress = start("Listing " + folder);
        Progress.onWorker(display, "listing", progress, monitor -> {
            FileInfo[] records = BaseFileSystem.nListFileInfos(folder + "\\*", 0, monitor, 256);
            System.out.println("sample: listed " + records.length + " entries");
            display.asyncExec(() -> {
                show(records, monitor.isCanceled());
                finish(records.length + " entries" + (monitor.isCanceled() ? " (stopped)" : ""));
                if (then != null) {
                    then.run();
                }
            });
        });
    }

    private void show(FileInfo[] records, boolean canceled) {
        table.removeAll();
        List<FileInfo> sorted = new ArrayList<>(Arrays.asList(records));
        sorted.sort(Comparator.comparing(record -> record.name, String.CASE_INSENSITIVE_ORDER));
        DateFormat format = DateFormat.getDateTimeInstance(DateFormat.SHORT, DateFormat.SHORT);
        for (FileInfo record : sorted) {
            new TableItem(table, SWT.NONE).setText(new String[] {
                record.name, record.isFolder() ? "<folder>" : Long.toString(record.size),
                format.format(new Date(record.modified)),
            });
        }
    }

    /** Compares the two selected files with a progress bar, on a worker thread. */
    private void compareSelected(Runnable then) {
        String[] paths = selectedPaths();
        if (paths.length != 2) {
            status.setText("Select two files to compare");
            return;
        }
        long size = new File(paths[0]).length();
        Progress progress = start("Comparing");
        Progress.onWorker(display, "comparison", progress, monitor -> {
            // The library asks isCanceled() once per 64 KiB chunk: each question moves the bar.
            int chunks = (int) Math.max(1, (size + 65535) / 65536);
            Progress.Chunks perChunk = Progress.perChunk(monitor, chunks);
            boolean same = BaseFileSystem.nCompareByteByByte(paths[0], paths[1], perChunk);
            System.out.println("sample: compared " + nameOf(paths[0]) + " and " + nameOf(paths[1]) + ": "
                               + (same ? "the same" : "different") + ", " + perChunk.asked() + " of " + chunks
                               + " chunks counted");
            display.asyncExec(() -> {
                finish(monitor.isCanceled() ? "Comparison stopped" : same ? "The files are the same" : "The files differ");
                if (then != null) {
                    then.run();
                }
            });
        });
    }

    /**
     * Copies the selected files into the folder's "copies" folder on a worker thread; the bar
     * counts the bytes the copy reports, and Cancel stops it at its next report. A file of the
     * same name there is kept: that copy fails and says so.
     */
    private void copySelected(Runnable then) {
        String[] paths = selectedPaths();
        long total = Arrays.stream(paths).mapToLong(path -> new File(path).length()).sum();
        File copies = new File(folder, "copies");
        Progress progress = start("Copying");
        Progress.onWorker(display, "copy", progress, monitor -> {
            if (!copies.isDirectory() && !copies.mkdir()) {
                throw new IllegalStateException("cannot make " + copies);
            }
            monitor.beginTask("Copying", (int) Math.min(Integer.MAX_VALUE, Math.max(1, total / 1024)));
            long copied = 0;
            String failure = null;
            for (String path : paths) {
                if (monitor.isCanceled()) {
                    break;
                }
                try {
                    copied += Progress.copy(path, copies + "\\" + nameOf(path), monitor);
                } catch (Exception e) {  // IOException: the system's text (a copy already there)
                    failure = nameOf(path) + ": " + e.getMessage();
                    break;
                }
            }
            System.out.println("sample: copied " + copied + " bytes into copies\\");
            String result = failure != null ? "Copy failed: " + failure
                            : monitor.isCanceled() ? "Copy stopped" : copied + " bytes copied";
            display.asyncExec(() -> {
                finish(result);
                if (then != null) {
                    then.run();
                }
            });
        });
    }

    private static String nameOf(String path) {
        return path.substring(path.lastIndexOf('\\') + 1);
    }

    private Progress start(String task) {
        running = new Progress(bar);
        cancel.setEnabled(true);
        compare.setEnabled(false);
        copy.setEnabled(false);
        status.setText(task + "...");
        return running;
    }

    private void finish(String result) {
        cancel.setEnabled(false);
        compare.setEnabled(true);
        copy.setEnabled(true);
        status.setText(result);
    }

    /**
     * Lists, compares two files of one size, copies the first, opens the context menu on the two,
     * saves the screen.
     */
    private void demonstrate(String screenshot) {
        refresh(() -> {
            int[] two = twoFilesOfOneSize();
            table.setSelection(two);
            compareSelected(() -> {
                table.setSelection(two[0]);
                copySelected(() -> {
                    table.setSelection(two);
                    explorerMenu.openForScreenshot(screenshot, shell::close);
                });
            });
        });
    }

    /** The rows of the first two files of the same size (the first two rows when none are). */
    private int[] twoFilesOfOneSize() {
        for (int i = 0; i < table.getItemCount(); i++) {
            String size = table.getItem(i).getText(1);
            for (int j = i + 1; j < table.getItemCount() && !size.equals("<folder>"); j++) {
                if (table.getItem(j).getText(1).equals(size)) {
                    return new int[] {i, j};
                }
            }
        }
        return new int[] {0, 1};
    }

    public static void main(String[] args) {
        if (args.length < 1) {
            System.err.println("usage: SampleWindow FOLDER [SCREENSHOT.png]");
            System.exit(2);
        }
        run(args[0], args.length > 1 ? args[1] : null);
    }

    /**
     * Opens the window on the folder and runs SWT's event loop on the calling thread until the
     * window closes; with a screenshot file, shows the sample's work once and closes.
     */
    static void run(String folderPath, String screenshot) {
        Display display = new Display();  // this thread is SWT's user-interface thread from here on
        // Once, before any other native: binds the classes the library calls back.
        BaseFileSystem.nInitStatic();
        SampleWindow window = new SampleWindow(display, new File(folderPath).getAbsolutePath());
        window.shell.open();
        if (screenshot != null) {
            window.demonstrate(screenshot);
        } else {
            window.refresh(null);
        }
        while (!window.shell.isDisposed()) {
            if (!display.readAndDispatch()) {
                display.sleep();
            }
        }
        window.explorerMenu.close();
        display.dispose();
    }
}
