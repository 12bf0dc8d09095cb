package com.vantrell.internal.io;

import static com.vantrell.internal.io.NativeLibrary.windowsPath;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.vantrell.internal.io.win32.FileSystem;
import java.io.IOException;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.eclipse.swt.SWT;
import org.eclipse.swt.widgets.Menu;
import org.eclipse.swt.widgets.MenuItem;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The Explorer context menu in an SWT shell, as the application shows it: its own SWT popup menu
 * (an item with an image, a cascade) filled with the shell's items through the shell's handle and
 * the menu's, shown with Menu.setVisible(true) on SWT's thread and driven by posted keys, which
 * the menu's loop reads as a user's. Wine's shell answers no menu message; the tests' stand-in
 * shell, put into the DLL's import table, claims every message and command it is offered.
 */
class SwtContextMenuTest extends InitialisedTest {
    private static final int RED = 0xff0000;

    private SwtWindow window;
    private Menu popup;
    private MenuItem withImage;
    private Menu cascade;
    private MenuItem refresh;
    private final List<String> events = new ArrayList<>();
    private String[] paths;
    private long shellMenu;
    private long swtProcedure;

    @BeforeEach
    void openWindow() throws Exception {
        assertTrue(SuiteNatives.available());
        SuiteNatives.nEmptyClipboard();
        paths = new String[] {
            windowsPath(Files.write(folder.resolve("first.txt"), new byte[] {1})),
            windowsPath(Files.write(folder.resolve("second.txt"), new byte[] {2})),
        };
        window = new SwtWindow("vantrell swt menu");
        Menu bar = new Menu(window.shell, SWT.BAR);
        MenuItem file = new MenuItem(bar, SWT.CASCADE);
        file.setText("&File");
        Menu fileMenu = new Menu(window.shell, SWT.DROP_DOWN);
        file.setMenu(fileMenu);
        refresh = new MenuItem(fileMenu, SWT.PUSH);
        refresh.setText("&Refresh\tCtrl+R");
        refresh.setAccelerator(SWT.MOD1 | 'R');
        refresh.addListener(SWT.Selection, e -> events.add("refresh"));
        window.shell.setMenuBar(bar);

        popup = new Menu(window.shell, SWT.POP_UP);
        popup.addListener(SWT.Show, e -> events.add("show"));
        popup.addListener(SWT.Hide, e -> events.add("hide"));
        withImage = item(popup, "Open here");
        withImage.setImage(window.image(RED));
        MenuItem compare = new MenuItem(popup, SWT.CASCADE);
        compare.setText("Compare with");
        cascade = new Menu(popup);
        compare.setMenu(cascade);
        cascade.addListener(SWT.Show, e -> events.add("show cascade"));
        item(cascade, "Left");
        item(cascade, "Right");
        window.open();
        swtProcedure = SuiteNatives.nWindowProcedure(window.shell.handle);
    }

    @AfterEach
    void closeWindow() {
        destroy();
        window.close();
        SuiteNatives.nUseStandInShell(false);
    }

    private MenuItem item(Menu menu, String text) {
        MenuItem item = new MenuItem(menu, SWT.PUSH);
        item.setText(text);
        item.addListener(SWT.Selection, e -> events.add(text));
        return item;
    }

    private void attach() throws IOException {
        shellMenu = FileSystem.nShellMenuAttach(window.shell.handle, popup.handle, paths, true, 0);
        assertNotEquals(0, shellMenu);
        assertNotEquals(swtProcedure, SuiteNatives.nWindowProcedure(window.shell.handle), "the library's in front");
    }

    private void destroy() {
        if (shellMenu != 0) {
            long destroyed = shellMenu;
            shellMenu = 0;
            FileSystem.nShellMenuDestroy(destroyed);
        }
    }

    /** The identifier of the menu's item of that text. */
    private static int idOf(Menu menu, String text) {
        for (String item : SuiteNatives.nMenuItems(menu.handle)) {
            String[] idAndText = item.split(" ", 2);
            if (idAndText[1].replace("&", "").equals(text)) {
                return Integer.parseInt(idAndText[0]);
            }
        }
        return fail("no item " + text + " in " + Arrays.toString(SuiteNatives.nMenuItems(menu.handle)));
    }

    /** The keys that choose the popup's item of that text: down to it (separators skipped), return. */
    private int[] keysTo(String text) {
        return keysTo(popup, text);
    }

    private static int[] keysTo(Menu menu, String text) {
        List<Integer> keys = new ArrayList<>();
        for (String item : SuiteNatives.nMenuItems(menu.handle)) {
            String[] idAndText = item.split(" ", 2);
            if (idAndText[1].isEmpty()) {
                continue;
            }
            keys.add(SuiteNatives.VK_DOWN);
            if (idAndText[1].replace("&", "").equals(text)) {
                keys.add(SuiteNatives.VK_RETURN);
                return keys.stream().mapToInt(Integer::intValue).toArray();
            }
        }
        return fail("no item " + text + " in " + Arrays.toString(SuiteNatives.nMenuItems(menu.handle)));
    }

    /** Shows the popup as the application does, its loop reading the keys; runs until it closed. */
    private void showAndChoose(int... keys) {
        showAndChoose(popup, keys);
    }

    /** Shows the menu, whose Hide listener adds "hide", as showAndChoose(keys) shows the popup. */
    private void showAndChoose(Menu menu, int... keys) {
        for (int key : keys) {
            SuiteNatives.nPostMessage(window.shell.handle, SuiteNatives.WM_KEYDOWN, key, 0);
            SuiteNatives.nPostMessage(window.shell.handle, SuiteNatives.WM_KEYUP, key, 0xC0000000L);
        }
        int hides = count("hide");
        menu.setVisible(true);
        window.runUntil(() -> count("hide") > hides || menu.isDisposed(), "the menu to close");
        window.drain();
    }

    private int count(String event) {
        return (int) events.stream().filter(event::equals).count();
    }

    private void useStandInShell() {
        SuiteNatives.nUseStandInShell(true);
    }

    /** Attached with Wine's shell or with the stand-in shell that claims everything. */
    private void attach(boolean standIn) throws IOException {
        if (standIn) {
            useStandInShell();
        }
        attach();
    }

    /** No shell verb ran: Wine's shell put nothing on the clipboard, the stand-in invoked nothing. */
    private void assertNoShellVerb(boolean standIn) {
        assertNull(SuiteNatives.nClipboardFiles(), "no shell verb ran");
        if (standIn) {
            assertEquals(0, SuiteNatives.nStandInShellCalls()[2], "no shell verb ran");
        }
    }

    private void destroyAndCheck() {
        destroy();
        assertEquals(swtProcedure, SuiteNatives.nWindowProcedure(window.shell.handle), "SWT's procedure back");
    }

    @ParameterizedTest(name = "stand-in shell: {0}")
    @ValueSource(booleans = {false, true})
    void theMenusEventsFireAndSwtsItemsRunTheirSelection(boolean standIn) throws IOException {
        attach(standIn);
        showAndChoose(keysTo("Open here"));
        assertEquals(List.of("show", "hide", "Open here"), events, "the menu's events and its item's Selection");
        events.clear();
        showAndChoose(SuiteNatives.VK_DOWN, SuiteNatives.VK_DOWN, SuiteNatives.VK_RIGHT, SuiteNatives.VK_RETURN);
        assertEquals(List.of("show", "show cascade", "hide", "Left"), events, "the cascade's");
        assertNoShellVerb(standIn);
        destroyAndCheck();
    }

    @ParameterizedTest(name = "stand-in shell: {0}")
    @ValueSource(booleans = {false, true})
    void swtDrawsTheImageOfItsOwnItem(boolean standIn) throws IOException {
        attach(standIn);
        // As the menu asks for an item with a callback bitmap: without SWT the size stays 0.
        int id = idOf(popup, "Open here");
        int[] measured = SuiteNatives.nMeasureMenuItem(window.shell.handle, id);
        assertTrue(measured[1] >= 16 && measured[2] >= 16, "SWT's size, the image's: " + Arrays.toString(measured));
        assertTrue(SuiteNatives.nDrawMenuItem(window.shell.handle, popup.handle, id, 40, 20, RED) > 100,
                   "SWT drew the image");
        destroyAndCheck();
    }

    @ParameterizedTest(name = "stand-in shell: {0}")
    @ValueSource(booleans = {false, true})
    void theMenuBarAndItsAcceleratorKeepWorking(boolean standIn) throws IOException {
        attach(standIn);
        // The menu bar's item chosen, then its accelerator typed: Ctrl held, R pressed.
        int refreshId = idOf(refresh.getParent(), "Refresh\tCtrl+R");
        SuiteNatives.nPostMessage(window.shell.handle, SuiteNatives.WM_COMMAND, refreshId, 0);
        window.runUntil(() -> count("refresh") == 1, "the menu bar's item");
        assertTrue(SuiteNatives.nSetKeyHeld(SuiteNatives.VK_CONTROL, true));
        try {
            SuiteNatives.nPostMessage(window.shell.handle, SuiteNatives.WM_KEYDOWN, 'R', 0);
            SuiteNatives.nPostMessage(window.shell.handle, SuiteNatives.WM_KEYUP, 'R', 0xC0000000L);
            window.runUntil(() -> count("refresh") == 2, "the accelerator");
        } finally {
            SuiteNatives.nSetKeyHeld(SuiteNatives.VK_CONTROL, false);
        }
        assertNoShellVerb(standIn);
        destroyAndCheck();
    }

    @ParameterizedTest(name = "stand-in shell: {0}")
    @ValueSource(booleans = {false, true})
    void theShellResizesAndPaints(boolean standIn) throws IOException {
        attach(standIn);
        int width = window.shell.getSize().x + 40;
        int resizes = window.resizes;
        assertTrue(SuiteNatives.nSetWindowSize(window.shell.handle, width, window.shell.getSize().y));
        window.runUntil(() -> window.resizes > resizes && window.shell.getSize().x == width, "the resize");
        int paints = window.paints;
        window.shell.redraw();
        window.runUntil(() -> window.paints > paints, "a paint");
        destroyAndCheck();
    }

    @ParameterizedTest(name = "stand-in shell: {0}")
    @ValueSource(booleans = {false, true})
    void aShellItemChosenWithTheKeyboardReachesTheShell(boolean standIn) throws IOException {
        attach(standIn);
        if (standIn) {
            showAndChoose(keysTo("Stand-in command 7"));
            assertEquals(1, SuiteNatives.nStandInShellCalls()[2], "the shell's InvokeCommand");
        } else {
            showAndChoose(keysTo("Copy"));
            assertArrayEquals(paths, SuiteNatives.nClipboardFiles(), "Wine's shell copied the files");
        }
        assertEquals(List.of("show", "hide"), events);
        destroyAndCheck();
    }

    /** Where the application destroys the object, and whether the chosen command still runs. */
    @ParameterizedTest(name = "destroyed from {0}")
    @ValueSource(strings = {"the menu's Hide", "asyncExec from the menu's Hide", "an SWT item's Selection"})
    void destroyedWhereTheApplicationDestroysIt(String moment) throws IOException {
        attach();
        boolean chooseShellItem = !moment.equals("an SWT item's Selection");
        if (moment.equals("the menu's Hide")) {
            // With the SWT menu, as the application disposes a menu made for one showing.
            popup.addListener(SWT.Hide, e -> {
                destroy();
                popup.dispose();
            });
        } else if (moment.equals("asyncExec from the menu's Hide")) {
            popup.addListener(SWT.Hide, e -> window.display.asyncExec(this::destroy));
        } else {
            withImage.addListener(SWT.Selection, e -> destroy());
        }
        showAndChoose(keysTo(chooseShellItem ? "Copy" : "Open here"));
        assertEquals(0, shellMenu, "destroyed");
        assertEquals(swtProcedure, SuiteNatives.nWindowProcedure(window.shell.handle), "SWT's procedure back");
        if (chooseShellItem) {
            // From the Hide listener the object is destroyed before the chosen command, which the
            // menu's loop has posted, arrives: it still reaches the shell.
            assertArrayEquals(paths, SuiteNatives.nClipboardFiles(), "the chosen shell command ran");
            assertEquals(List.of("show", "hide"), events);
        } else {
            assertNull(SuiteNatives.nClipboardFiles(), "no shell verb ran");
            assertEquals(List.of("show", "hide", "Open here"), events);
        }
    }

    /** Items of a throw-away menu until the display's next item gets the identifier. */
    private Menu fillIdentifiersUpTo(int id) {
        Menu filler = new Menu(window.shell, SWT.POP_UP);
        MenuItem probe = new MenuItem(filler, SWT.PUSH);
        probe.setText("probe");
        for (int i = idOf(filler, "probe") + 1; i < id; i++) {
            new MenuItem(filler, SWT.PUSH).setText("filler");
        }
        return filler;
    }

    @Test
    void anotherPopupsItemWithTheShellsIdentifierRunsItsOwnSelection() throws IOException {
        // Another popup of the application's, shown while the shell's items are attached to the
        // first: its item has the identifier of the shell's first item.
        Menu filler = fillIdentifiersUpTo(10000);
        Menu other = new Menu(window.shell, SWT.POP_UP);
        other.addListener(SWT.Hide, e -> events.add("hide"));
        item(other, "Own in another popup");
        useStandInShell();
        attach();
        assertEquals(10000, idOf(other, "Own in another popup"));
        assertEquals(10000, idOf(popup, "Stand-in command 0"), "the shell's first identifier");

        showAndChoose(other, keysTo(other, "Own in another popup"));
        assertEquals(List.of("hide", "Own in another popup"), events, "the item's own Selection");
        assertEquals(0, SuiteNatives.nStandInShellCalls()[2], "no shell verb");
        events.clear();
        showAndChoose(keysTo("Stand-in command 0"));
        assertEquals(List.of("show", "hide"), events);
        assertEquals(1, SuiteNatives.nStandInShellCalls()[2], "the shell's item reaches the shell");
        destroyAndCheck();
        other.dispose();
        filler.dispose();
    }

    @Test
    void swtItemsWithIdentifiersInTheShellsRangeRunTheirOwnSelection() throws IOException {
        // SWT numbers the items of a display from 108 up; an application with about 9,900 live
        // items gives its popup's items the identifiers 9998 to 10027.
        Menu filler = fillIdentifiersUpTo(9998);
        List<Integer> ids = new ArrayList<>();
        for (int i = 0; i < 30; i++) {
            String text = "Own " + i;
            item(popup, text);
            ids.add(idOf(popup, text));
        }
        assertEquals(9998, ids.get(0));
        assertEquals(10027, ids.get(29));
        useStandInShell();
        attach();

        // Each posted as the menu's loop posts a chosen item's command.
        for (int id : ids) {
            SuiteNatives.nPostMessage(window.shell.handle, SuiteNatives.WM_COMMAND, id, 0);
        }
        window.drain();
        List<String> expected = new ArrayList<>();
        for (int i = 0; i < ids.size(); i++) {
            expected.add("Own " + i);
        }
        assertEquals(expected, events, "every item's own Selection");
        assertEquals(0, SuiteNatives.nStandInShellCalls()[2], "no shell verb");
        filler.dispose();
    }
}
