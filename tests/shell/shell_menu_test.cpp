// Attaching Wine's own Explorer context menu to a window of the test's:
// where the items go, whose menu survives, the window procedure, and a
// real command carried out by the shell.
#include "shell_fixture.h"

#include <ole2.h>
#include <shellapi.h>

using namespace shell_test;
using testing_support::expectedSystemMessage;

namespace {

// Records the menus that the DLL creates for itself (CreatePopupMenu
// delegates to the system).
std::vector<HMENU> createdMenus;
decltype(&CreatePopupMenu) systemCreatePopupMenu = nullptr;
HMENU WINAPI recordingCreatePopupMenu() {
    HMENU menu = systemCreatePopupMenu();
    createdMenus.push_back(menu);
    return menu;
}

class ShellMenuAttach : public ShellWindowTest {
protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        file = scratch.writeFile(L"report.txt", "contents");
        createdMenus.clear();
        createPopupMenu = dll.replaceImport("USER32.dll", "CreatePopupMenu",
                                            reinterpret_cast<void*>(&recordingCreatePopupMenu));
        systemCreatePopupMenu = createPopupMenu.original<decltype(&CreatePopupMenu)>();
    }
    void TearDown() override {
        createPopupMenu.restore();
        ShellWindowTest::TearDown();
    }

    // A popup menu of the caller's with two items of its own.
    HMENU callersMenu() {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 1, L"Own 1");
        AppendMenuW(menu, MF_STRING, 2, L"Own 2");
        menus.push_back(menu);
        return menu;
    }
    ~ShellMenuAttach() override {
        for (HMENU m : menus) DestroyMenu(m);
    }

    std::wstring file;
    host::ImportPatch createPopupMenu;
    std::vector<HMENU> menus;
};

TEST_F(ShellMenuAttach, AppendsTheShellsItemsBehindTheCallersAndLeavesThemThere) {
    HMENU menu = callersMenu();
    const jlong object = attach(hwnd(), menu, {file}, true);
    expectNothingPending();
    ASSERT_NE(object, 0);
    EXPECT_TRUE(createdMenus.empty());

    const std::vector<UINT> ids = menuItemIds(menu);
    ASSERT_GT(ids.size(), 2u);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 2u);
    size_t commands = 0;
    for (size_t i = 2; i < ids.size(); ++i) {
        if (ids[i] == 0) continue;  // separator
        ++commands;
        EXPECT_GE(ids[i], 10000u) << "item " << i;
        EXPECT_LE(ids[i], 20000u) << "item " << i;
    }
    EXPECT_GT(commands, 0u);
    RecordProperty("shell_items_for_a_file", static_cast<int>(ids.size() - 2));
    EXPECT_NE(window().currentProcedure(), TestWindow::ownProcedure());

    destroy(object);
    expectNothingPending();
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    EXPECT_TRUE(IsMenu(menu));
    EXPECT_EQ(menuItemIds(menu), ids);
}

TEST_F(ShellMenuAttach, MenuOfItsOwnIsFilledAndDestroyedWithTheObject) {
    const jlong object = attach(hwnd(), nullptr, {scratch.path()}, false);
    expectNothingPending();
    ASSERT_NE(object, 0);
    ASSERT_EQ(createdMenus.size(), 1u);
    EXPECT_GT(GetMenuItemCount(createdMenus[0]), 0);
    RecordProperty("shell_items_for_a_folder", GetMenuItemCount(createdMenus[0]));
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());  // not asked to

    destroy(object);
    EXPECT_FALSE(IsMenu(createdMenus[0]));
}

TEST_F(ShellMenuAttach, WindowZeroMeansTheForegroundWindow) {
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    if (GetForegroundWindow() != hwnd()) GTEST_SKIP() << "the test window cannot be made the foreground window";
    const jlong object = attach(0, asLong(callersMenu()), paths({file}), true);
    expectNothingPending();
    EXPECT_NE(window().currentProcedure(), TestWindow::ownProcedure());
    destroy(object);
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
}

HWND WINAPI noForegroundWindow() { return nullptr; }  // documented: null while activation changes

TEST_F(ShellMenuAttach, WindowZeroWithoutAForegroundWindowIsRefused) {
    host::ImportPatch patch =
        dll.replaceImport("USER32.dll", "GetForegroundWindow", reinterpret_cast<void*>(&noForegroundWindow));
    EXPECT_EQ(attach(0, 0, paths({file}), true), 0);
    expectThrown("java/lang/IllegalStateException", "Cannot get active window");
    EXPECT_TRUE(createdMenus.empty());
}

TEST_F(ShellMenuAttach, ArgumentErrorsMakeNoObject) {
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    auto str = [&](const std::wstring& s) { return vm.newString(testing_support::toUtf8(s)); };
    struct Case {
        const char* name;
        jlong window;
        host::Object* paths;
        const char* cls;
        const char* message;
    };
    const Case cases[] = {
        {"null array", asLong(hwnd()), nullptr, "java/lang/NullPointerException", "paths"},
        {"not a window", asLong(gone), paths({file}), "java/lang/IllegalStateException", "Invalid control handle"},
        {"empty array", asLong(hwnd()), stringArray({}), "java/lang/IllegalArgumentException", "Empty paths array"},
        {"third element null", asLong(hwnd()), stringArray({str(file), str(file), nullptr}),
         "java/lang/IllegalArgumentException", "Null element"},
        {"empty path", asLong(hwnd()), stringArray({str(file), str(L"")}), "java/lang/IllegalArgumentException",
         "Empty path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attach(c.window, 0, c.paths, true), 0);
        expectThrown(c.cls, c.message);
        EXPECT_TRUE(createdMenus.empty());
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    }
}

TEST_F(ShellMenuAttach, CharactersThatCannotBeFetchedLeaveTheVmsErrorAlone) {
    vm.faults.failCall(2, {"GetStringChars"});
    EXPECT_EQ(attach(asLong(hwnd()), 0, paths({file, file, file}), true), 0);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
    vm.clearPendingException();
    EXPECT_TRUE(createdMenus.empty());
}

TEST_F(ShellMenuAttach, NoPathResolvingReportsTheLastFailureAndDestroysTheObject) {
    const std::wstring missingFile = scratch / L"missing.txt";
    const std::wstring missingFolder = scratch / L"no such folder\\x.txt";
    PIDLIST_ABSOLUTE ids = nullptr;
    const HRESULT last = SHParseDisplayName(missingFolder.c_str(), nullptr, &ids, 0, nullptr);
    ASSERT_TRUE(FAILED(last));

    EXPECT_EQ(attach(asLong(hwnd()), 0, paths({missingFile, missingFolder}), true), 0);
    expectThrown("java/io/IOException", expectedSystemMessage(last, "No valid paths found:"));
    ASSERT_EQ(createdMenus.size(), 1u);
    EXPECT_FALSE(IsMenu(createdMenus[0]));
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
}

TEST_F(ShellMenuAttach, ManyPathsUseFewLocalReferences) {
    std::vector<std::wstring> files;
    for (int i = 0; i < 40; ++i) files.push_back(scratch.writeFile(L"f" + std::to_wstring(i) + L".txt", "x"));
    host::Object* array = paths(files);
    vm.resetStats();
    const jlong object = attach(asLong(hwnd()), asLong(callersMenu()), array, false);
    expectNothingPending();
    EXPECT_NE(object, 0);
    EXPECT_LE(vm.peakLocalRefs(), 6u);
    EXPECT_EQ(vm.jniCalls("GetStringChars"), vm.jniCalls("ReleaseStringChars"));
    destroy(object);
}

TEST_F(ShellMenuAttach, DestroyOfZeroIsRefused) {
    destroy(0);
    expectThrown("java/lang/NullPointerException", "nativeObject");
}

// The shell's copy command, chosen through a real WM_COMMAND, puts the file
// on the clipboard.
TEST_F(ShellMenuAttach, ChosenCopyCommandIsCarriedOutByTheShell) {
    HMENU menu = callersMenu();
    const jlong object = attach(hwnd(), menu, {file}, true);
    ASSERT_NE(object, 0);
    const int copy = findMenuItem(menu, L"Copy");
    ASSERT_GE(copy, 0) << "the shell's menu has no Copy item";
    const UINT id = GetMenuItemID(menu, copy);
    OleSetClipboard(nullptr);

    EXPECT_EQ(SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0), 0);
    EXPECT_TRUE(window().seen.empty()) << "the command was passed on";

    IDataObject* data = nullptr;
    ASSERT_TRUE(SUCCEEDED(OleGetClipboard(&data)));
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    ASSERT_TRUE(SUCCEEDED(data->GetData(&format, &medium)));
    wchar_t dropped[MAX_PATH] = {};
    EXPECT_EQ(DragQueryFileW(static_cast<HDROP>(medium.hGlobal), 0xFFFFFFFF, nullptr, 0), 1u);
    DragQueryFileW(static_cast<HDROP>(medium.hGlobal), 0, dropped, MAX_PATH);
    EXPECT_EQ(std::wstring(dropped), file);
    ReleaseStgMedium(&medium);
    data->Release();
    OleSetClipboard(nullptr);
    destroy(object);
}

}  // namespace
