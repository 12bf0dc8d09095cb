package com.vantrell.sample;

import com.vantrell.internal.io.win32.FileSystem;
import java.util.function.Supplier;
import org.eclipse.swt.SWT;
import org.eclipse.swt.graphics.GC;
import org.eclipse.swt.graphics.Image;
import org.eclipse.swt.graphics.ImageData;
import org.eclipse.swt.graphics.ImageLoader;
import org.eclipse.swt.graphics.Point;
import org.eclipse.swt.graphics.Rectangle;
import org.eclipse.swt.widgets.Control;
import org.eclipse.swt.widgets.Display;
import org.eclipse.swt.widgets.Menu;
import org.eclipse.swt.widgets.MenuItem;
import org.eclipse.swt.widgets.Shell;

/**
 * The Explorer context menu of the selected files inside the application's own SWT popup menu.
 * Everything here runs on the window's thread, SWT's user-interface thread, where SWT has
 * initialised OLE for the shell.
 *
 * <p>Attach right before the menu shows, with the shell's window handle and the menu's; destroy
 * once the menu has closed. SWT tells of that (SWT.Hide) while the menu's loop still runs on
 * the menu and before the chosen command has been dispatched; the library still carries out a
 * command destroyed from there. Here both the destroy and the SWT menu's disposal go in a
 * Display.asyncExec posted from the Hide listener, which runs once the command has reached the
 * shell and SWT is done with the menu.
 */
final class ExplorerMenu {
    private final Shell shell;
    private final Supplier<String[]> selection;
    private final Runnable refresh;
    private Menu menu;
    private long shellMenu;

    ExplorerMenu(Shell shell, Control control, Supplier<String[]> selection, Runnable refresh) {
        this.shell = shell;
        this.selection = selection;
        this.refresh = refresh;
        control.addListener(SWT.MenuDetect, e -> open(new Point(e.x, e.y)));
    }

    private void open(Point where) {
        String[] paths = selection.get();
        if (paths.length == 0) {
            return;
        }
        close();
        menu = new Menu(shell, SWT.POP_UP);
        MenuItem own = new MenuItem(menu, SWT.PUSH);
        own.setText("&Refresh");
        own.addListener(SWT.Selection, e -> refresh.run());
        new MenuItem(menu, SWT.SEPARATOR);
        try {
            // The shell's items go after the menu's own; with subclassing the shell's window
            // procedure routes the shell's menu messages and commands while the menu lives.
            shellMenu = FileSystem.nShellMenuAttach(shell.handle, menu.handle, paths, true, 0);
            System.out.println("sample: Explorer menu of " + paths.length + " files attached, " + menu.getItemCount()
                               + " items");
        } catch (Exception e) {  // a selection across folders, paths that no longer exist
            new MenuItem(menu, SWT.PUSH).setText("(no Explorer menu: " + e.getMessage() + ")");
        }
        Display display = shell.getDisplay();
        menu.addListener(SWT.Hide, e -> display.asyncExec(this::close));
        menu.setLocation(where);
        menu.setVisible(true);
    }

    /** Destroys the shell's part, then the SWT menu (the application's own). */
    void close() {
        if (shellMenu != 0) {
            long destroyed = shellMenu;
            shellMenu = 0;
            FileSystem.nShellMenuDestroy(destroyed);
            System.out.println("sample: Explorer menu destroyed");
        }
        if (menu != null) {
            menu.dispose();
            menu = null;
        }
    }

    /**
     * Opens the menu on the selection as a right-click would, saves the window with the menu open
     * as PNG once it has been drawn, closes the menu and runs {@code then}.
     */
    void openForScreenshot(String file, Runnable then) {
        Display display = shell.getDisplay();
        display.timerExec(1500, () -> {
            save(file);
            if (menu != null) {
                menu.setVisible(false);
            }
            display.asyncExec(then);
        });
        open(shell.toDisplay(140, 90));
    }

    private void save(String file) {
        Display display = shell.getDisplay();
        Rectangle area = shell.getBounds();
        Image image = new Image(display, area.width, area.height);
        GC screen = new GC(display);
        screen.copyArea(image, area.x, area.y);
        screen.dispose();
        ImageLoader loader = new ImageLoader();
        loader.data = new ImageData[] {image.getImageData()};
        loader.save(file, SWT.IMAGE_PNG);
        image.dispose();
        System.out.println("sample: saved " + file);
    }
}
