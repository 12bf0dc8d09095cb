// The routing of the window's menu messages to the shell's context menu,
// message by message. Wine's context menu answers HandleMenuMsg and
// HandleMenuMsg2 with E_NOTIMPL, so the shell here hands out a stand-in
// context menu (shell_stand_ins.h) that records what it receives.
#include "shell_fixture.h"

using namespace shell_test;
using testing_support::expectedSystemMessage;

namespace {

class MenuRouting : public ShellWindowTest {
protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        file = scratch.writeFile(L"photo.jpg", "jpeg");
        standIn = std::make_unique<ShellStandIn>(dll, script);
    }
    void TearDown() override {
        for (HMENU m : menus) DestroyMenu(m);
        standIn.reset();
        ShellWindowTest::TearDown();
    }

    // Attaches a stand-in menu of the level to a menu of the caller's.
    jlong attachStandIn(StandInContextMenu& menu, bool subclass = true, HWND target = nullptr) {
        script.menus.push_back(&menu);
        menus.push_back(CreatePopupMenu());
        const jlong object = attach(target ? target : hwnd(), menus.back(), {file}, subclass);
        expectNothingPending();
        return object;
    }

    // A popup menu of the caller's holding one item of its own.
    HMENU popupWithOwnItem(UINT id) {
        menus.push_back(CreatePopupMenu());
        AppendMenuW(menus.back(), MF_STRING, id, L"Own");
        return menus.back();
    }

    std::wstring file;
    ShellScript script;
    std::unique_ptr<ShellStandIn> standIn;
    std::vector<HMENU> menus;
};

enum class Call { None, Handle, Handle2, Invoke };

struct Route {
    const char* name;
    int level;
    UINT message;
    WPARAM wParam;
    HRESULT shellResult;  // what the stand-in's call answers
    Call call;            // the call that the message must reach, if any
    bool taken;
    LRESULT result;     // returned when taken
    LPARAM lParam = 0;  // 0: the message's usual one (lParamFor)
};

DRAWITEMSTRUCT drawItem = {ODT_MENU, 0, 10000, ODA_DRAWENTIRE, 0, nullptr, nullptr, {}, 0};
MEASUREITEMSTRUCT measureItem = {ODT_MENU, 0, 10000, 0, 0, 0};
// Owner-drawn controls whose identifier is 0, as a menu item's message has.
DRAWITEMSTRUCT buttonDrawn = {ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, 0, nullptr, nullptr, {}, 0};
MEASUREITEMSTRUCT listBoxMeasured = {ODT_LISTBOX, 0, 0, 0, 0, 0};
const LPARAM kControlWindow = 0x4242;  // a control's window, never dereferenced

// The attached menu, in a row's wParam: the popup that opens.
const WPARAM kTheMenu = ~WPARAM(0);

// The usual lParam of the message for a menu item drawn in, or a popup of,
// the attached menu.
LPARAM lParamFor(UINT message, HMENU attached) {
    drawItem.hwndItem = reinterpret_cast<HWND>(attached);
    if (message == WM_DRAWITEM) return reinterpret_cast<LPARAM>(&drawItem);
    if (message == WM_MEASUREITEM) return reinterpret_cast<LPARAM>(&measureItem);
    if (message == WM_MENUCHAR) return reinterpret_cast<LPARAM>(attached);
    return 0;
}

const Route kRoutes[] = {
    {"menu item drawn, level 2", 2, WM_DRAWITEM, 0, S_OK, Call::Handle, true, TRUE},
    {"menu item drawn, level 3", 3, WM_DRAWITEM, 0, S_OK, Call::Handle, true, TRUE},
    {"control drawn", 3, WM_DRAWITEM, 5, S_OK, Call::None, false, 0},
    {"drawing fails", 3, WM_DRAWITEM, 0, E_NOTIMPL, Call::Handle, false, 0},
    {"menu item measured", 2, WM_MEASUREITEM, 0, S_OK, Call::Handle, true, TRUE},
    {"control measured", 2, WM_MEASUREITEM, 3, S_OK, Call::None, false, 0},
    // The window's toolkit needs it too, whatever the shell answers.
    {"popup opens, level 2", 2, WM_INITMENUPOPUP, kTheMenu, S_OK, Call::Handle, false, 0},
    {"popup opens, level 3", 3, WM_INITMENUPOPUP, kTheMenu, S_OK, Call::Handle, false, 0},
    {"popup fill fails", 3, WM_INITMENUPOPUP, kTheMenu, E_FAIL, Call::Handle, false, 0},
    {"menu character, level 3", 3, WM_MENUCHAR, 0x41, S_OK, Call::Handle2, true, 0x00020005},
    {"menu character, level 2", 2, WM_MENUCHAR, 0x41, S_OK, Call::None, false, 0},
    {"menu character fails", 3, WM_MENUCHAR, 0x41, E_NOTIMPL, Call::Handle2, false, 0},
    {"first command", 2, WM_COMMAND, 10000, S_OK, Call::Invoke, true, 0},
    {"the shell's last command", 3, WM_COMMAND, 10007, S_OK, Call::Invoke, true, 0},
    {"below the range", 3, WM_COMMAND, 9999, S_OK, Call::None, false, 0},
    {"in the shell's range, no item of the shell's", 3, WM_COMMAND, 10003, S_OK, Call::None, false, 0},
    {"beyond the shell's range", 3, WM_COMMAND, 20000, S_OK, Call::None, false, 0},
    {"above the range", 3, WM_COMMAND, 20001, S_OK, Call::None, false, 0},
    {"accelerator", 3, WM_COMMAND, MAKEWPARAM(10005, 1), S_OK, Call::None, false, 0},
    {"a button's click with an identifier in the range", 3, WM_COMMAND, MAKEWPARAM(10005, BN_CLICKED), S_OK, Call::None,
     false, 0, kControlWindow},
    {"a control drawn with identifier 0", 3, WM_DRAWITEM, 0, S_OK, Call::None, false, 0,
     reinterpret_cast<LPARAM>(&buttonDrawn)},
    {"a control measured with identifier 0", 2, WM_MEASUREITEM, 0, S_OK, Call::None, false, 0,
     reinterpret_cast<LPARAM>(&listBoxMeasured)},
    {"command fails", 3, WM_COMMAND, 10007, E_FAIL, Call::Invoke, false, 0},
    {"other message", 3, WM_APP, 7, S_OK, Call::None, false, 0},
};

TEST_F(MenuRouting, EachMessageIsTakenOrPassedOnUnchanged) {
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.name);
        StandInContextMenu menu(r.level);
        menu.handleResult = r.shellResult;
        menu.invokeResult = r.shellResult;
        const jlong object = attachStandIn(menu);
        ASSERT_NE(object, 0);
        window().seen.clear();
        const LPARAM lParam = r.lParam ? r.lParam : lParamFor(r.message, menus.back());
        const WPARAM wParam = r.wParam == kTheMenu ? reinterpret_cast<WPARAM>(menus.back()) : r.wParam;

        const LRESULT result = SendMessageW(hwnd(), r.message, wParam, lParam);

        EXPECT_EQ(menu.handled.size(), r.call == Call::Handle ? 1u : 0u);
        EXPECT_EQ(menu.handled2.size(), r.call == Call::Handle2 ? 1u : 0u);
        EXPECT_EQ(menu.invoked.size(), r.call == Call::Invoke ? 1u : 0u);
        if (r.call == Call::Handle && !menu.handled.empty()) {
            EXPECT_EQ(menu.handled[0].message, r.message);
            EXPECT_EQ(menu.handled[0].wParam, wParam);
            EXPECT_EQ(menu.handled[0].lParam, lParam);
        }
        if (r.call == Call::Handle2 && !menu.handled2.empty()) {
            EXPECT_EQ(menu.handled2[0].message, r.message);
            EXPECT_EQ(menu.handled2[0].wParam, r.wParam);
            EXPECT_EQ(menu.handled2[0].lParam, lParam);
            EXPECT_TRUE(menu.handled2HadResultPlace[0]);
        }
        if (r.call == Call::Invoke && !menu.invoked.empty()) {
            EXPECT_EQ(reinterpret_cast<UINT_PTR>(menu.lastInvoke().lpVerb), LOWORD(r.wParam) - 10000u);
        }
        if (r.taken) {
            EXPECT_EQ(result, r.result);
            EXPECT_TRUE(window().seen.empty());
        } else {
            EXPECT_EQ(result, TestWindow::kAnswer);
            EXPECT_EQ(window().seen.size(), 1u);
            if (!window().seen.empty()) {  // the later rows still run
                EXPECT_EQ(window().seen[0].message, r.message);
                EXPECT_EQ(window().seen[0].wParam, wParam);
                EXPECT_EQ(window().seen[0].lParam, lParam);
            }
        }
        destroy(object);
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
        EXPECT_EQ(menu.refs(), 0u) << "the context menu was not released";
    }
}

TEST_F(MenuRouting, PlainContextMenuOrNoRequestLeavesTheWindowAlone) {
    StandInContextMenu plain(1), asked(3);
    const jlong first = attachStandIn(plain, true);
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    destroy(first);
    const jlong second = attachStandIn(asked, false);
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), TestWindow::kAnswer);
    EXPECT_TRUE(asked.invoked.empty());
    destroy(second);
}

TEST_F(MenuRouting, ItemsGoBehindTheCallersAndTheShellGetsTheExploreRange) {
    StandInContextMenu menu(3);
    script.menus.push_back(&menu);
    HMENU own = popupWithOwnItem(1);
    const jlong object = attach(hwnd(), own, {file}, true);
    ASSERT_EQ(menu.queries.size(), 1u);
    EXPECT_EQ(menu.queries[0].menu, own);
    EXPECT_EQ(menu.queries[0].index, 1u);
    EXPECT_EQ(menu.queries[0].first, 10000u);
    EXPECT_EQ(menu.queries[0].last, 20000u);
    EXPECT_EQ(menu.queries[0].flags, static_cast<UINT>(CMF_EXPLORE));
    EXPECT_EQ(menuItemIds(own), (std::vector<UINT>{1, 10000, 10007}));
    destroy(object);
}

// The record that InvokeCommand receives, whole, for the item with
// identifier 10007 and each state of Ctrl and Shift.
TEST_F(MenuRouting, InvokeRecordCarriesVerbKeysAndClientOrigin) {
    POINT origin = {0, 0};
    ClientToScreen(hwnd(), &origin);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 200);
    struct Keys {
        bool control, shift;
        DWORD mask;
    };
    const Keys keys[] = {
        {false, false, 0x20000000}, {true, false, 0x60000000}, {true, true, 0x70000000}, {false, true, 0x30000000}};
    for (const Keys& k : keys) {
        SCOPED_TRACE(k.mask);
        BYTE state[256] = {};
        state[VK_CONTROL] = k.control ? 0x80 : 0;
        state[VK_SHIFT] = k.shift ? 0x80 : 0;
        ASSERT_TRUE(SetKeyboardState(state));
        StandInContextMenu menu(3);
        const jlong object = attachStandIn(menu);
        EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10007, 0), 0);
        ASSERT_EQ(menu.invoked.size(), 1u);
        ASSERT_EQ(menu.invoked[0].size(), sizeof(CMINVOKECOMMANDINFOEX));
        if (sizeof(void*) == 4) {
            EXPECT_EQ(menu.invoked[0].size(), 64u);
        }

        CMINVOKECOMMANDINFOEX expected;
        ZeroMemory(&expected, sizeof expected);
        expected.cbSize = sizeof expected;
        expected.fMask = k.mask;
        expected.hwnd = hwnd();
        expected.lpVerb = MAKEINTRESOURCEA(7);
        expected.lpVerbW = MAKEINTRESOURCEW(7);
        expected.nShow = SW_SHOWNORMAL;
        expected.ptInvoke = origin;
        EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<BYTE*>(&expected), reinterpret_cast<BYTE*>(&expected + 1)),
                  menu.invoked[0]);
        destroy(object);
    }
    BYTE none[256] = {};
    SetKeyboardState(none);
}

TEST_F(MenuRouting, ItemListsAreCopiesFromTheFirstResolvingFolder) {
    const std::wstring second = scratch.writeFile(L"second.jpg", "jpeg");
    StandInContextMenu menu(3);
    menu.releaseLog = &script.releaseLog;
    script.menus.push_back(&menu);
    const jlong object = attach(hwnd(), nullptr, {scratch / L"missing.jpg", file, second}, true);
    expectNothingPending();
    ASSERT_NE(object, 0);

    ASSERT_EQ(script.boundChildren.size(), 2u);
    ASSERT_EQ(script.uiRequests.size(), 1u);
    const ShellScript::UiRequest& request = script.uiRequests[0];
    EXPECT_EQ(request.folder, 0);  // the folder of the first path that resolved
    ASSERT_EQ(request.count, 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(request.items[i], script.boundChildBytes[i]);
        EXPECT_NE(request.pointers[i], script.boundChildren[i]) << "not a copy";
    }
    EXPECT_EQ(script.foldersLive, 1);  // the second path's folder went at once

    destroy(object);
    EXPECT_EQ(script.foldersLive, 0);
    EXPECT_EQ(script.releaseLog, (std::vector<std::string>{"folder", "folder", "menu"}));
}

TEST_F(MenuRouting, ShellFailuresAreReportedAndReleaseEverything) {
    struct Case {
        const char* name;
        HRESULT contextMenu, query;
        const char* prefix;
    };
    const Case cases[] = {
        {"no context menu", E_FAIL, S_OK, "Create context menu failed:"},
        {"query fails", S_OK, E_OUTOFMEMORY, "Query context menu failed:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInContextMenu menu(3);
        menu.queryResult = c.query;
        script.contextMenuResult = c.contextMenu;
        script.menus.assign({&menu});
        EXPECT_EQ(attach(hwnd(), nullptr, {file}, true), 0);
        expectThrown("java/io/IOException",
                     expectedSystemMessage(FAILED(c.contextMenu) ? c.contextMenu : c.query, c.prefix));
        EXPECT_EQ(script.foldersLive, 0);
        EXPECT_EQ(menu.refs(), 0u);
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    }
}

// Two ShellMenu objects alive at once. Whichever is destroyed first, and
// whatever the other one did, the window's messages still reach its own
// procedure and nothing is handed to a menu that no longer routes it.
TEST_F(MenuRouting, SecondObjectThatReplacedNothingLeavesTheFirstWindowWorking) {
    StandInContextMenu first(3), second(3);
    const jlong a = attachStandIn(first, true);
    const jlong b = attachStandIn(second, false);

    EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), TestWindow::kAnswer);
    EXPECT_EQ(SendMessageW(hwnd(), WM_APP, 1, 2), TestWindow::kAnswer);
    EXPECT_EQ(window().seen.size(), 2u);
    EXPECT_TRUE(first.invoked.empty());
    EXPECT_TRUE(second.invoked.empty());

    destroy(b);
    EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), TestWindow::kAnswer);
    EXPECT_EQ(window().seen.size(), 3u);
    destroy(a);
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
}

TEST_F(MenuRouting, DestroyingEitherOfTwoRoutingObjectsNeverBreaksTheWindow) {
    for (bool laterFirst : {true, false}) {
        SCOPED_TRACE(laterFirst ? "later destroyed first" : "earlier destroyed first");
        window().seen.clear();
        StandInContextMenu first(3), second(3);
        const jlong a = attachStandIn(first, true);
        const jlong b = attachStandIn(second, true);

        // The later object is current and routes.
        EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), 0);
        EXPECT_EQ(second.invoked.size(), 1u);
        EXPECT_EQ(SendMessageW(hwnd(), WM_APP, 1, 2), TestWindow::kAnswer);

        destroy(laterFirst ? b : a);
        EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), TestWindow::kAnswer);
        EXPECT_EQ(SendMessageW(hwnd(), WM_APP, 3, 4), TestWindow::kAnswer);
        destroy(laterFirst ? a : b);
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
        EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), TestWindow::kAnswer);
        EXPECT_EQ(window().seen.size(), 4u);
        EXPECT_TRUE(first.invoked.empty());
        EXPECT_EQ(second.invoked.size(), 1u);
    }
}

TEST_F(MenuRouting, MessagesOfAnotherRoutedWindowGoToThatWindowsOwnProcedure) {
    TestWindow other(500, 300);
    ASSERT_NE(other.handle(), nullptr);
    StandInContextMenu first(3), second(3);
    const jlong a = attachStandIn(first, true, hwnd());
    const jlong b = attachStandIn(second, true, other.handle());

    EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), TestWindow::kAnswer);
    EXPECT_EQ(window().seen.size(), 1u);
    EXPECT_TRUE(other.seen.empty());
    EXPECT_TRUE(first.invoked.empty());
    EXPECT_TRUE(second.invoked.empty());
    EXPECT_EQ(SendMessageW(other.handle(), WM_COMMAND, 10000, 0), 0);
    EXPECT_EQ(second.invoked.size(), 1u);

    destroy(a);
    destroy(b);
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    EXPECT_EQ(other.currentProcedure(), TestWindow::ownProcedure());
}

// The shell may run the application's code inside a call into the context
// menu (a dialog's message loop), and the application may destroy the
// object there: the menu must outlive the call that is still running.
TEST_F(MenuRouting, AnObjectDestroyedInsideTheShellsCallKeepsTheMenuUntilTheCallReturns) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LRESULT taken;
    } cases[] = {{"command", WM_COMMAND, 10000, 0},
                 {"menu item drawn", WM_DRAWITEM, 0, TRUE},
                 {"popup opens", WM_INITMENUPOPUP, kTheMenu, TestWindow::kAnswer},
                 {"menu character", WM_MENUCHAR, 0x41, 0x00020005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInContextMenu menu(3);
        const jlong object = attachStandIn(menu);
        ULONG refsInsideTheCall = 0;
        menu.duringCall = [&] {
            destroy(object);
            refsInsideTheCall = menu.refs();
        };
        const WPARAM wParam = c.wParam == kTheMenu ? reinterpret_cast<WPARAM>(menus.back()) : c.wParam;
        EXPECT_EQ(SendMessageW(hwnd(), c.message, wParam, lParamFor(c.message, menus.back())), c.taken);
        expectNothingPending();
        EXPECT_GE(refsInsideTheCall, 1u) << "the menu was released while its method ran";
        EXPECT_EQ(menu.refs(), 0u);
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
        window().seen.clear();
        EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), TestWindow::kAnswer);
        EXPECT_EQ(window().seen.size(), 1u);
    }
}

// A third component that subclasses the window after the attach; it passes
// every message to the procedure it replaced.
WNDPROC thirdsPrevious = nullptr;
int thirdSaw = 0;
LRESULT CALLBACK thirdSubclasser(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP || message == WM_COMMAND) ++thirdSaw;
    return CallWindowProcW(thirdsPrevious, window, message, wParam, lParam);
}

TEST_F(MenuRouting, AnotherSubclasserKeepsTheWindowWorkingInEitherUnhookOrder) {
    const WNDPROC own = TestWindow::ownProcedure();
    for (bool destroyedFirst : {true, false}) {
        SCOPED_TRACE(destroyedFirst ? "destroyed, then the other component unhooks"
                                    : "the other component unhooks, then destroyed");
        TestWindow target(300, 100);  // a window of its own for each order
        ASSERT_NE(target.handle(), nullptr);
        const HWND hwnd = target.handle();
        StandInContextMenu menu(3);
        const jlong object = attachStandIn(menu, true, hwnd);
        thirdSaw = 0;
        thirdsPrevious = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&thirdSubclasser)));
        EXPECT_EQ(SendMessageW(hwnd, WM_COMMAND, 10000, 0), 0);  // through the other component to the shell
        EXPECT_EQ(menu.invoked.size(), 1u);
        const auto unhookTheOther = [&] {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thirdsPrevious));
        };
        if (destroyedFirst) {
            destroy(object);
            EXPECT_EQ(target.currentProcedure(), &thirdSubclasser) << "the other component was unhooked";
            EXPECT_EQ(SendMessageW(hwnd, WM_APP, 1, 2), TestWindow::kAnswer);
            EXPECT_EQ(thirdSaw, 2);
            unhookTheOther();
        } else {
            unhookTheOther();
            destroy(object);
            EXPECT_EQ(target.currentProcedure(), own);
        }
        // Every message reaches the window's own procedure, none the shell.
        target.seen.clear();
        EXPECT_EQ(SendMessageW(hwnd, WM_COMMAND, 10000, 0), TestWindow::kAnswer);
        EXPECT_EQ(SendMessageW(hwnd, WM_APP, 3, 4), TestWindow::kAnswer);
        EXPECT_EQ(target.seen.size(), 2u);
        EXPECT_EQ(menu.invoked.size(), 1u);
        EXPECT_EQ(menu.refs(), 0u);

        // A later object routes again, and its destroy gives the window its
        // own procedure back.
        StandInContextMenu later(3);
        const jlong again = attachStandIn(later, true, hwnd);
        EXPECT_EQ(SendMessageW(hwnd, WM_COMMAND, 10000, 0), 0);
        EXPECT_EQ(later.invoked.size(), 1u);
        destroy(again);
        EXPECT_EQ(target.currentProcedure(), own);
        EXPECT_EQ(SendMessageW(hwnd, WM_APP, 5, 6), TestWindow::kAnswer);
    }
}

}  // namespace

// A component that subclassed the window before the attach and unhooks by
// putting back the procedure it saved: that takes the library's procedure
// out of the chain too. A later attach must route again.
WNDPROC earliersSaved = nullptr;
LRESULT CALLBACK earlierSubclasser(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(earliersSaved, window, message, wParam, lParam);
}

TEST_F(MenuRouting, AComponentThatUnhooksFromUnderTheLibraryLeavesLaterAttachesRouting) {
    for (bool unhookedWhileAttached : {true, false}) {
        SCOPED_TRACE(unhookedWhileAttached ? "unhooked while attached" : "unhooked after the destroy");
        TestWindow target(300, 100);
        ASSERT_NE(target.handle(), nullptr);
        const HWND hwnd = target.handle();
        earliersSaved = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&earlierSubclasser)));
        const auto unhookTheEarlier = [&] {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(earliersSaved));
        };
        StandInContextMenu first(3);
        const jlong object = attachStandIn(first, true, hwnd);
        if (unhookedWhileAttached) unhookTheEarlier();
        destroy(object);
        if (!unhookedWhileAttached) unhookTheEarlier();
        EXPECT_EQ(target.currentProcedure(), TestWindow::ownProcedure());

        StandInContextMenu later(3);
        const jlong again = attachStandIn(later, true, hwnd);
        EXPECT_NE(target.currentProcedure(), TestWindow::ownProcedure()) << "the later attach installed nothing";
        EXPECT_EQ(SendMessageW(hwnd, WM_COMMAND, 10000, 0), 0);
        EXPECT_EQ(later.invoked.size(), 1u);
        destroy(again);
        EXPECT_EQ(target.currentProcedure(), TestWindow::ownProcedure());
        target.seen.clear();
        EXPECT_EQ(SendMessageW(hwnd, WM_COMMAND, 10000, 0), TestWindow::kAnswer);
        EXPECT_EQ(target.seen.size(), 1u);
    }
}

// A window destroyed while it is routed. A component in front of the
// library lists the window's properties once the library has seen
// WM_NCDESTROY: the library's must be gone by then (Wine keeps one of its
// own). The object is destroyed afterwards as usual.
WNDPROC frontsPrevious = nullptr;
std::vector<std::wstring> propertiesAtNcDestroy;
BOOL CALLBACK addPropertyName(HWND, LPWSTR name, HANDLE, ULONG_PTR list) {
    reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(
        IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<UINT_PTR>(name)) : name);
    return TRUE;
}
std::vector<std::wstring> properties(HWND window) {
    std::vector<std::wstring> names;
    EnumPropsExW(window, &addPropertyName, reinterpret_cast<LPARAM>(&names));
    return names;
}
LRESULT CALLBACK frontSubclasser(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(frontsPrevious, window, message, wParam, lParam);
    if (message == WM_NCDESTROY) propertiesAtNcDestroy = properties(window);
    return result;
}

TEST_F(MenuRouting, AWindowDestroyedWhileRoutedEndsTheRouting) {
    auto target = std::make_unique<TestWindow>(300, 100);
    ASSERT_NE(target->handle(), nullptr);
    const HWND gone = target->handle();
    const std::vector<std::wstring> before = properties(gone);
    StandInContextMenu menu(3);
    const jlong object = attachStandIn(menu, true, gone);
    frontsPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(gone, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frontSubclasser)));
    EXPECT_NE(properties(gone), before);
    propertiesAtNcDestroy.clear();
    target.reset();
    EXPECT_EQ(propertiesAtNcDestroy, before) << "a property outlived the window's WM_NCDESTROY";
    destroy(object);
    expectNothingPending();
    EXPECT_EQ(menu.refs(), 0u);
}

// An application's toolkit (SWT) in the same window: its popup holds items
// of its own, one owner-drawn (an image) and one cascade, under
// identifiers inside 10000..20000 (an application with about 9,900 live
// items has them there). Its toolkit sends the menu's Show event and
// updates its items from WM_INITMENUPOPUP, draws its images through
// WM_MEASUREITEM and WM_DRAWITEM, and looks each WM_COMMAND's identifier
// up among its own items. With a shell that claims every message it is
// offered, the shell must get only what belongs to its own items and
// menus, and the window everything else.
TEST_F(MenuRouting, TheShellGetsOnlyWhatBelongsToItsOwnItemsAndMenus) {
    HMENU popup = CreatePopupMenu();
    menus.push_back(popup);
    for (UINT id = 9998; id <= 10026; ++id)
        AppendMenuW(popup, id == 10000 ? MF_OWNERDRAW : MF_STRING, id, id == 10000 ? nullptr : L"Own");
    HMENU cascade = CreatePopupMenu();
    AppendMenuW(cascade, MF_STRING, 10028, L"Own in the cascade");
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    item.wID = 10027;
    item.hSubMenu = cascade;
    item.dwTypeData = const_cast<LPWSTR>(L"Own cascade");
    InsertMenuItemW(popup, 99, TRUE, &item);
    // A cascade appended the short way carries its submenu's handle where a
    // command has its identifier.
    HMENU appended = CreatePopupMenu();
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(appended), L"Own cascade, appended");
    StandInContextMenu shell(3);
    shell.withSubmenu = true;
    script.menus.push_back(&shell);
    const jlong object = attach(hwnd(), popup, {file}, true);
    ASSERT_NE(object, 0);
    ASSERT_EQ(shell.queries.size(), 1u);
    const UINT first = shell.queries[0].first;
    EXPECT_EQ(first, 10029u) << "the shell's identifiers start above the application's";
    EXPECT_EQ(shell.queries[0].last, 20000u);

    const auto asW = [](HMENU m) { return reinterpret_cast<WPARAM>(m); };
    const auto asL = [](HMENU m) { return reinterpret_cast<LPARAM>(m); };
    DRAWITEMSTRUCT ownImage = {ODT_MENU, 0, 10000, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(popup), nullptr, {}, 0};
    MEASUREITEMSTRUCT ownImageSize = {ODT_MENU, 0, 10000, 0, 0, 0};
    DRAWITEMSTRUCT shellsImage = {ODT_MENU, 0,  first + 6, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(shell.submenu),
                                  nullptr,  {}, 0};
    MEASUREITEMSTRUCT shellsImageSize = {ODT_MENU, 0, first + 6, 0, 0, 0};
    // The shell's identifier, drawn in a menu of the application's.
    DRAWITEMSTRUCT shellsIdInOwnMenu = {ODT_MENU, 0,  first + 6, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(cascade),
                                        nullptr,  {}, 0};
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        size_t shellCalls;  // HandleMenuMsg, HandleMenuMsg2 or InvokeCommand
        bool reachesWindow;
    };
    const Case cases[] = {
        {"the popup opens", WM_INITMENUPOPUP, asW(popup), 0, 1, true},
        {"the application's cascade opens", WM_INITMENUPOPUP, asW(cascade), 1, 0, true},
        {"the shell's submenu opens", WM_INITMENUPOPUP, asW(shell.submenu), 2, 1, true},
        {"the application's image measured", WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&ownImageSize), 0, true},
        {"the application's image drawn", WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&ownImage), 0, true},
        {"the shell's image measured", WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&shellsImageSize), 1, false},
        {"the shell's image drawn", WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&shellsImage), 1, false},
        {"the shell's identifier drawn in the application's menu", WM_DRAWITEM, 0,
         reinterpret_cast<LPARAM>(&shellsIdInOwnMenu), 0, true},
        {"a menu character in the application's cascade", WM_MENUCHAR, MAKEWPARAM('o', MF_POPUP), asL(cascade), 0,
         true},
        {"a menu character in the shell's submenu", WM_MENUCHAR, MAKEWPARAM('s', MF_POPUP), asL(shell.submenu), 1,
         false},
        {"an item selected", WM_MENUSELECT, MAKEWPARAM(first, MF_HILITE), asL(popup), 0, true},
        {"the popup closes", WM_UNINITMENUPOPUP, asW(popup), 0, 0, true},
        {"the menu loop begins", WM_ENTERMENULOOP, TRUE, 0, 0, true},
        {"the menu loop ends", WM_EXITMENULOOP, TRUE, 0, 0, true},
        {"the application's first item chosen", WM_COMMAND, 9998, 0, 0, true},
        {"the application's item 10000 chosen", WM_COMMAND, 10000, 0, 0, true},
        {"the application's last item chosen", WM_COMMAND, 10026, 0, 0, true},
        {"the application's item in its cascade chosen", WM_COMMAND, 10028, 0, 0, true},
        {"the shell's first item chosen", WM_COMMAND, first, 0, 1, false},
        {"the shell's item in its submenu chosen", WM_COMMAND, first + 6, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.handled.clear();
        shell.handled2.clear();
        shell.invoked.clear();
        window().seen.clear();
        SendMessageW(hwnd(), c.message, c.wParam, c.lParam);
        EXPECT_EQ(shell.handled.size() + shell.handled2.size() + shell.invoked.size(), c.shellCalls);
        EXPECT_EQ(window().seen.size(), c.reachesWindow ? 1u : 0u);
    }
    shell.invoked.clear();
    for (UINT id = 9998; id <= 10028; ++id) {
        SCOPED_TRACE(id);
        window().seen.clear();
        EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, id, 0), TestWindow::kAnswer);
        EXPECT_EQ(window().seen.size(), 1u);
    }
    EXPECT_TRUE(shell.invoked.empty()) << "a shell verb ran for an application's item";

    // An item that the application adds later, under an identifier that
    // one of the shell's items has: its command is the application's.
    AppendMenuW(popup, MF_STRING, first + 7, L"Own, added later");
    window().seen.clear();
    EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, first + 7, 0), TestWindow::kAnswer);
    EXPECT_EQ(window().seen.size(), 1u);
    EXPECT_TRUE(shell.invoked.empty());
    destroy(object);
}

// The thread's queue run dry, as the application's event loop does.
void pumpMessages() {
    for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&msg);
}

// The menu shown as an application shows it, with the keys for its loop
// posted first; then the window's queue is run dry, as the application's
// event loop does after the menu. A chosen item's WM_COMMAND is posted.
void showMenu(HWND window, HMENU menu, std::initializer_list<WPARAM> keys) {
    for (WPARAM key : keys) {
        PostMessageW(window, WM_KEYDOWN, key, 0);
        PostMessageW(window, WM_KEYUP, key, 0xC0000000);
    }
    ASSERT_TRUE(TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, 40, 40, window, nullptr));
    pumpMessages();
}

// An application (SWT) that destroys the object when its menu closes: the
// toolkit's Hide event comes from WM_UNINITMENUPOPUP, before the chosen
// item's WM_COMMAND arrives. A command of the shell's that is queued by
// then still reaches the shell; the object goes right after it, and its
// value is dead at once. A menu closed without a shell command destroys
// the object at once.
TEST_F(MenuRouting, AnObjectDestroyedAsItsMenuClosesStillCarriesOutTheChosenCommand) {
    struct Case {
        const char* name;
        std::initializer_list<WPARAM> keys;  // the application's item first, then the shell's
        int verb;                            // the shell's command carried out; -1: none
        bool commandReachesWindow;
    } cases[] = {{"the shell's first item chosen", {VK_DOWN, VK_DOWN, VK_RETURN}, 0, false},
                 {"the shell's last item chosen", {VK_UP, VK_RETURN}, 7, false},
                 {"the application's item chosen", {VK_DOWN, VK_RETURN}, -1, true},
                 {"the menu cancelled", {VK_ESCAPE}, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInContextMenu menu(3);
        script.menus.push_back(&menu);
        HMENU popup = popupWithOwnItem(108);
        const jlong object = attach(hwnd(), popup, {file}, true);
        ASSERT_NE(object, 0);
        bool destroyedInside = false;
        window().seen.clear();
        window().onMessage = [&](const MenuMessage& m) {
            if (m.message != WM_UNINITMENUPOPUP || destroyedInside) return;
            destroyedInside = true;
            destroy(object);
            expectNothingPending();
        };
        showMenu(hwnd(), popup, c.keys);
        window().onMessage = nullptr;
        EXPECT_TRUE(destroyedInside);
        ASSERT_EQ(menu.invoked.size(), c.verb < 0 ? 0u : 1u);
        if (c.verb >= 0) {
            EXPECT_EQ(reinterpret_cast<UINT_PTR>(menu.lastInvoke().lpVerb), static_cast<UINT_PTR>(c.verb));
        }
        bool commandReachedWindow = false;
        for (const MenuMessage& m : window().seen) commandReachedWindow |= m.message == WM_COMMAND;
        EXPECT_EQ(commandReachedWindow, c.commandReachesWindow);
        EXPECT_EQ(menu.refs(), 0u);
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
        destroy(object);
        expectThrown("java/lang/IllegalArgumentException", "Unknown nativeObject");
    }
}

// The queued command that keeps a destroyed object: another object
// attached meanwhile keeps routing after it, and an object whose command
// never arrives (taken from the queue by someone else) still goes.
TEST_F(MenuRouting, AnObjectKeptForAQueuedCommandGoesAfterItWhateverComesBetween) {
    const auto pump = [] {
        for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&msg);
    };
    StandInContextMenu earlier(3), later(3);
    const jlong kept = attachStandIn(earlier);
    PostMessageW(hwnd(), WM_COMMAND, 10007, 0);
    destroy(kept);
    expectNothingPending();
    destroy(kept);
    expectThrown("java/lang/IllegalArgumentException", "Unknown nativeObject");
    const jlong next = attachStandIn(later);
    pump();
    ASSERT_EQ(earlier.invoked.size(), 1u);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(earlier.lastInvoke().lpVerb), 7u);
    EXPECT_EQ(earlier.refs(), 0u);
    EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, 10000, 0), 0);
    EXPECT_EQ(later.invoked.size(), 1u) << "the later object no longer routes";
    destroy(next);
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());

    // The later object destroyed before the kept one's command arrives.
    StandInContextMenu keptAgain(3), between(3);
    const jlong keptObject = attachStandIn(keptAgain);
    PostMessageW(hwnd(), WM_COMMAND, 10000, 0);
    destroy(keptObject);
    destroy(attachStandIn(between));
    window().seen.clear();
    pump();
    EXPECT_EQ(keptAgain.invoked.size(), 1u);
    EXPECT_TRUE(window().seen.empty()) << "the kept object's command reached the window";
    EXPECT_EQ(keptAgain.refs() + between.refs(), 0u);
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());

    StandInContextMenu lost(3);
    const jlong object = attachStandIn(lost);
    PostMessageW(hwnd(), WM_COMMAND, 10000, 0);
    destroy(object);
    MSG taken;
    ASSERT_TRUE(PeekMessageW(&taken, hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    pump();
    EXPECT_TRUE(lost.invoked.empty());
    EXPECT_EQ(lost.refs(), 0u);
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
}

// The application's other popups, shown while an object is attached, may
// give their items the shell's identifiers (a toolkit numbers its items as
// it likes). A command belongs to the menu it was chosen from, which the
// menu's loop tells the window (WM_MENUSELECT) before it posts the command;
// a command that code posts, with no highlight since the last command, goes
// by its identifier as before.
TEST_F(MenuRouting, ACommandGoesToTheMenuItWasChosenFrom) {
    struct Case {
        const char* name;
        UINT otherPopupItem;  // 0: the attached popup is shown
        std::initializer_list<WPARAM> keys;
        bool destroyedAsTheMenuCloses;
        bool shellCommandPostedAfter;  // by code, for the shell's item 7
        std::vector<UINT_PTR> verbs;   // the shell's commands carried out
        std::vector<WPARAM> windowsCommands;
    } cases[] = {
        {"another popup's item, the shell's first identifier", 10000, {VK_DOWN, VK_RETURN}, false, false, {}, {10000}},
        {"another popup's item, the shell's last identifier", 10007, {VK_DOWN, VK_RETURN}, false, false, {}, {10007}},
        {"another popup's item, destroyed as the menu closes", 10007, {VK_DOWN, VK_RETURN}, true, false, {}, {10007}},
        {"another popup's item, then a command posted", 10007, {VK_DOWN, VK_RETURN}, false, true, {7}, {10007}},
        {"another popup cancelled, then a command posted", 10007, {VK_DOWN, VK_ESCAPE}, false, true, {}, {10007}},
        {"the shell's item in the attached popup", 0, {VK_DOWN, VK_RETURN}, false, false, {0}, {}},
        {"the shell's item in its submenu", 0, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, false, false, {6}, {}},
        {"the shell's item, the object destroyed as the menu closes", 0, {VK_UP, VK_RETURN}, true, false, {7}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInContextMenu shell(3);
        shell.withSubmenu = true;
        jlong object = attachStandIn(shell);
        ASSERT_NE(object, 0);
        ASSERT_EQ(shell.queries[0].first, 10000u);
        const HMENU shown = c.otherPopupItem ? popupWithOwnItem(c.otherPopupItem) : menus[menus.size() - 1];
        window().seen.clear();
        window().onMessage = [&](const MenuMessage& m) {
            if (m.message != WM_UNINITMENUPOPUP || !c.destroyedAsTheMenuCloses || object == 0) return;
            destroy(object);
            object = 0;
        };
        showMenu(hwnd(), shown, c.keys);
        window().onMessage = nullptr;
        if (c.shellCommandPostedAfter && object != 0) {
            PostMessageW(hwnd(), WM_COMMAND, 10007, 0);
            pumpMessages();
        }
        std::vector<UINT_PTR> verbs;
        for (size_t i = 0; i < shell.invoked.size(); ++i)
            verbs.push_back(reinterpret_cast<UINT_PTR>(
                reinterpret_cast<const CMINVOKECOMMANDINFOEX*>(shell.invoked[i].data())->lpVerb));
        EXPECT_EQ(verbs, c.verbs);
        std::vector<WPARAM> windowsCommands;
        for (const MenuMessage& m : window().seen)
            if (m.message == WM_COMMAND) windowsCommands.push_back(m.wParam);
        EXPECT_EQ(windowsCommands, c.windowsCommands);
        if (object != 0) destroy(object);
        expectNothingPending();
        EXPECT_EQ(shell.refs(), 0u);
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    }
}

// An object retired at its destroy (a command of its menu was queued) and
// then taken out of the window's chain with its routing (the component that
// subclassed the window before the attach unhooks): neither its command,
// nor the message that releases it, nor WM_NCDESTROY reaches the library.
// The next attach or destroy releases it, and nothing of it stays with the
// window.
TEST_F(MenuRouting, ARetiredObjectOutOfTheChainGoesAtTheNextAttachOrDestroy) {
    enum class Next { AttachHere, DestroyOfAnotherWindowsObject, AttachOnceTheWindowIsGone };
    struct Case {
        const char* name;
        Next next;
        bool unhookedBeforeTheDestroy;  // then nothing could route its command: it goes at once
    } cases[] = {
        {"then an attach to the window", Next::AttachHere, false},
        {"then a destroy", Next::DestroyOfAnotherWindowsObject, false},
        {"then an attach, the window gone", Next::AttachOnceTheWindowIsGone, false},
        {"unhooked before the destroy", Next::AttachHere, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = std::make_unique<TestWindow>(300, 100);
        ASSERT_NE(target->handle(), nullptr);
        const HWND hwnd = target->handle();
        const std::vector<std::wstring> before = properties(hwnd);
        StandInContextMenu elsewhere(3);
        const jlong other = c.next == Next::DestroyOfAnotherWindowsObject ? attachStandIn(elsewhere) : 0;
        earliersSaved = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&earlierSubclasser)));
        StandInContextMenu retired(3);
        const jlong object = attachStandIn(retired, true, hwnd);
        PostMessageW(hwnd, WM_COMMAND, 10007, 0);
        const auto unhookTheEarlier = [&] {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(earliersSaved));
        };
        if (c.unhookedBeforeTheDestroy) unhookTheEarlier();
        destroy(object);
        if (c.unhookedBeforeTheDestroy) {
            EXPECT_EQ(retired.refs(), 0u);
        } else {
            unhookTheEarlier();
        }
        pumpMessages();
        EXPECT_EQ(target->seen.size(), 1u) << "the command reaches the window's own procedure";
        EXPECT_TRUE(retired.invoked.empty());

        StandInContextMenu later(3);
        if (c.next == Next::AttachOnceTheWindowIsGone) target.reset();
        if (c.next == Next::DestroyOfAnotherWindowsObject) {
            destroy(other);
        } else {
            destroy(attachStandIn(later, true, target ? hwnd : this->hwnd()));
        }
        expectNothingPending();
        EXPECT_EQ(retired.refs(), 0u) << "the retired object's context menu is still held";
        EXPECT_EQ(later.refs() + elsewhere.refs(), 0u);
        if (target) {
            EXPECT_EQ(target->currentProcedure(), TestWindow::ownProcedure());
            EXPECT_EQ(properties(hwnd), before);
        }
    }
}
