// Attaching Wine's own Explorer context menu to a window of the test's:
// where the items go, whose menu survives, the window procedure, and a
// real command carried out by the shell.
#include "shell_fixture.h"

#include <ole2.h>
#include <shellapi.h>

#include <functional>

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
        createPopupMenu =
            dll.replaceImport("USER32.dll", "CreatePopupMenu", reinterpret_cast<void*>(&recordingCreatePopupMenu));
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
    auto str = [&](const std::wstring& s) { return vm.newString(std::u16string(s.begin(), s.end())); };
    // Cut at the zero, the first would name `file` and the second the
    // desktop's "My Computer".
    const std::wstring zeroInside = file + std::wstring(1, L'\0') + L".partial";
    const std::wstring zeroFirst = std::wstring(1, L'\0') + file;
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
        {"zero inside a path", asLong(hwnd()), stringArray({str(zeroInside)}), "java/lang/IllegalArgumentException",
         "Invalid input path"},
        {"zero first in a path", asLong(hwnd()), stringArray({str(file), str(zeroFirst)}),
         "java/lang/IllegalArgumentException", "Empty path"},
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

// A value that is no live object (destroyed already, or never returned) is
// refused and destroys nothing; a live object stays as it was.
TEST_F(ShellMenuAttach, DestroyOfAnythingButALiveObjectIsRefusedAndDestroysNothing) {
    const jlong destroyed = attach(hwnd(), nullptr, {file}, false);
    ASSERT_NE(destroyed, 0);
    destroy(destroyed);
    expectNothingPending();

    HMENU menu = callersMenu();
    const jlong live = attach(hwnd(), menu, {file}, true);
    ASSERT_NE(live, 0);
    const std::vector<UINT> ids = menuItemIds(menu);
    int notAnObject = 0;
    for (const jlong value : {destroyed, asLong(&notAnObject), live + 8, jlong(0x12345678), jlong(-1)}) {
        SCOPED_TRACE(value);
        destroy(value);
        expectThrown("java/lang/IllegalArgumentException", "Unknown nativeObject");
        EXPECT_NE(window().currentProcedure(), TestWindow::ownProcedure()) << "the live object was destroyed";
    }
    EXPECT_EQ(menuItemIds(menu), ids);

    destroy(live);
    expectNothingPending();
    EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    destroy(live);
    expectThrown("java/lang/IllegalArgumentException", "Unknown nativeObject");
}

// The heap gives a new object the address of one destroyed just before (on
// the 32-bit DLL in most rounds): a stale second destroy of the old value
// must still be refused and leave the new object alone.
TEST_F(ShellMenuAttach, AStaleValueNeverNamesALaterObject) {
    int reused = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const jlong old = attach(hwnd(), nullptr, {file}, true);
        ASSERT_NE(old, 0);
        destroy(old);
        const jlong later = attach(hwnd(), nullptr, {file}, true);
        ASSERT_NE(later, 0);
        if (later == old) ++reused;
        destroy(old);
        expectThrown("java/lang/IllegalArgumentException", "Unknown nativeObject");
        EXPECT_NE(window().currentProcedure(), TestWindow::ownProcedure()) << "the later object was destroyed";
        destroy(later);
        expectNothingPending();
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    }
    EXPECT_EQ(reused, 0) << "a value was given out twice";
}

// The context menu is made from the first resolved path's folder: an item
// of another folder would be taken for the item of the same name there,
// and the menu's Delete would remove a file nobody chose.
TEST_F(ShellMenuAttach, PathsOfMoreThanOneFolderAreRefused) {
    const std::wstring a = scratch.makeDir(L"a");
    const std::wstring b = scratch.makeDir(L"b");
    const std::wstring ax = scratch.writeFile(L"a\\x.txt", "x");
    const std::wstring ay = scratch.writeFile(L"a\\y.txt", "y");
    const std::wstring by = scratch.writeFile(L"b\\y.txt", "y");
    const std::wstring unresolved = scratch / L"c\\z.txt";
    // Two names that the ANSI code page spells alike ("?").
    scratch.makeDir(L"\u0416");
    scratch.makeDir(L"\u0429");
    const std::wstring zhe = scratch.writeFile(L"\u0416\\x.txt", "x");
    const std::wstring shcha = scratch.writeFile(L"\u0429\\y.txt", "y");
    // A file in a drive's root: its folder names itself with the
    // backslash that ends the root's own path.
    const std::wstring rootFile = L"C:\\vantrell-root-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring rootFile2 = L"C:\\vantrell-root-" + std::to_wstring(GetCurrentProcessId()) + L"-2.txt";
    struct RootFiles {
        std::vector<std::wstring> names;
        ~RootFiles() {
            for (const std::wstring& n : names) DeleteFileW(n.c_str());
        }
    } rootFiles{{rootFile, rootFile2}};
    for (const std::wstring& n : rootFiles.names) {
        HANDLE h = CreateFileW(n.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    struct Case {
        const char* name;
        std::vector<std::wstring> paths;
        bool refused;
    } cases[] = {
        {"a drive's root after a file in it", {rootFile, L"C:\\"}, true},
        {"a file of a drive's root after the root", {L"C:\\", rootFile}, true},
        {"two files of a drive's root", {rootFile, rootFile2}, false},
        {"files of two folders", {ax, by}, true},
        {"files of two folders, one that does not resolve between", {ax, unresolved, by}, true},
        {"a folder and a file in it", {a, ax}, true},
        {"files of two folders whose names differ only outside the ANSI code page", {zhe, shcha}, true},
        {"two files of one folder", {ax, ay}, false},
        {"two folders of one folder", {a, b}, false},
        {"one folder's files after one that does not resolve", {unresolved, ax, ay}, false},
        {"one folder spelled in another case", {ax, scratch / L"A\\Y.TXT"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        createdMenus.clear();
        const jlong object = attach(hwnd(), nullptr, c.paths, true);
        if (!c.refused) {
            expectNothingPending();
            EXPECT_NE(object, 0);
            if (object) destroy(object);
            continue;
        }
        EXPECT_EQ(object, 0);
        expectThrown("java/lang/IllegalArgumentException", "Paths are not all in one folder");
        if (object) destroy(object);
        ASSERT_EQ(createdMenus.size(), 1u);
        EXPECT_FALSE(IsMenu(createdMenus[0]));
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    }
}

// The shell keeps a folder's times in the items that name it, so one
// folder can come as other bytes when it changes between two paths of a
// selection; it is still one folder. Seen through a stand-in for
// SHParseDisplayName that delegates to Wine's and changes the folder first.
namespace {

decltype(&SHParseDisplayName) wineParse = nullptr;
std::function<void()> beforeEachParse;
std::vector<std::vector<BYTE>> parsedLists;
std::vector<std::wstring> parsedNames;

HRESULT WINAPI parseAfterAChange(PCWSTR name, IBindCtx* context, PIDLIST_ABSOLUTE* ids, SFGAOF asked,
                                 SFGAOF* attributes) {
    if (beforeEachParse) beforeEachParse();
    parsedNames.push_back(name);
    const HRESULT hr = wineParse(name, context, ids, asked, attributes);
    if (SUCCEEDED(hr)) parsedLists.push_back(shell_test::itemListBytes(*ids));
    return hr;
}

// The bytes that name a list's folder: all items but the last.
std::vector<BYTE> folderPart(const std::vector<BYTE>& list) {
    size_t at = 0, last = 0;
    while (at + 2 <= list.size() && (list[at] | list[at + 1] << 8) != 0) {
        last = at;
        at += static_cast<size_t>(list[at] | list[at + 1] << 8);
    }
    return std::vector<BYTE>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace

TEST_F(ShellMenuAttach, OneFolderThatChangesBetweenTwoPathsIsStillOneFolder) {
    const std::wstring folder = scratch.makeDir(L"changing");
    const std::wstring first = scratch.writeFile(L"changing\\x.txt", "x");
    const std::wstring second = scratch.writeFile(L"changing\\y.txt", "y");
    host::ImportPatch parse =
        dll.replaceImport("SHELL32.dll", "SHParseDisplayName", reinterpret_cast<void*>(&parseAfterAChange));
    wineParse = parse.original<decltype(&SHParseDisplayName)>();
    parsedLists.clear();
    int parses = 0;
    beforeEachParse = [&] {
        if (++parses != 2) return;
        // As a file added to the folder meanwhile would: a new last-write time.
        HANDLE h = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        FILETIME yearsAgo = {0x256D4000, 0x01BF53EB};  // 2000-01-01
        SetFileTime(h, nullptr, nullptr, &yearsAgo);
        CloseHandle(h);
    };
    const jlong object = attach(hwnd(), nullptr, {first, second}, true);
    beforeEachParse = nullptr;
    expectNothingPending();
    EXPECT_NE(object, 0);
    ASSERT_EQ(parsedLists.size(), 2u);
    EXPECT_NE(folderPart(parsedLists[0]), folderPart(parsedLists[1])) << "the folder came as the same bytes";
    if (object) destroy(object);
}

// Names that the ordinary Win32 form rewrites: the shell resolves
// "victim." to "victim" and "con.txt" to "con", and takes no literal form,
// so a menu for them would act on another file or a device. Made through
// the literal form, as another system's files arrive.
std::wstring makeLiteral(const std::wstring& path) {
    HANDLE h = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return h != INVALID_HANDLE_VALUE ? path : std::wstring();
}

TEST_F(ShellMenuAttach, NamesTheOrdinaryFormRewritesAreRefused) {
    scratch.writeFile(L"victim", "the other file");
    const std::wstring dotted = makeLiteral(scratch / L"victim.");
    wchar_t shortPath[MAX_PATH];
    const DWORD shortLength = GetShortPathNameW((L"\\\\?\\" + dotted).c_str(), shortPath, MAX_PATH);
    std::wstring slashed = scratch / L"victim";
    for (wchar_t& c : slashed) c = c == L'\\' ? L'/' : c;
    // Nor does it take the device-namespace forms, relative paths (Wine's
    // reads /name as a Unix path and fails on some), or an 8.3 name that
    // stands for a rewritten one.
    const std::wstring cases[] = {dotted,
                                  makeLiteral(scratch / L"victim "),
                                  makeLiteral(scratch / L"nul"),
                                  makeLiteral(scratch / L"con.txt"),
                                  L"\\\\.\\" + scratch / L"victim",
                                  L"\\\\?\\" + scratch / L"victim",
                                  L"//./" + slashed,
                                  slashed.substr(2),
                                  L"victim",
                                  shortLength > 0 && shortLength < MAX_PATH ? std::wstring(shortPath + 4) : dotted};
    for (const std::wstring& path : cases) {
        SCOPED_TRACE(testing_support::toUtf8(path));
        ASSERT_FALSE(path.empty());
        createdMenus.clear();
        for (const std::vector<std::wstring>& selection : {std::vector<std::wstring>{path}, {file, path}}) {
            EXPECT_EQ(attach(hwnd(), nullptr, selection, true), 0);
            expectThrown("java/lang/IllegalArgumentException", "Invalid input path");
        }
        EXPECT_TRUE(createdMenus.empty());
        EXPECT_EQ(window().currentProcedure(), TestWindow::ownProcedure());
    }
}

// The shell's own parsing reads a forward slash, a repeated separator or a
// "." or ".." name its own way (Wine's took C:\\a\\b/c for C:\\a\\c): it is
// given the path with backslashes only and those resolved.
TEST_F(ShellMenuAttach, TheShellIsGivenTheResolvedPathWithBackslashes) {
    scratch.makeDir(L"sub");
    const std::wstring victim = scratch.writeFile(L"victim", "the file");
    std::wstring spelled = scratch / L"sub\\..\\.\\victim";
    for (std::size_t at = spelled.find(L'\\'); at != std::wstring::npos; at = spelled.find(L'\\', at + 2))
        spelled.replace(at, 1, at % 2 ? L"/" : L"\\\\");
    host::ImportPatch parse =
        dll.replaceImport("SHELL32.dll", "SHParseDisplayName", reinterpret_cast<void*>(&parseAfterAChange));
    wineParse = parse.original<decltype(&SHParseDisplayName)>();
    parsedNames.clear();
    const jlong object = attach(hwnd(), nullptr, {spelled}, true);
    expectNothingPending();
    EXPECT_NE(object, 0);
    EXPECT_EQ(parsedNames, std::vector<std::wstring>{victim}) << testing_support::toUtf8(spelled);
    if (object) destroy(object);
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
