// The shell natives, soaked on a thread with COM initialised, as the
// application's user-interface thread has it. Wine has no thumbnail
// extractor: the shell stand-ins of tests/support hand one out, and a
// stand-in context menu shows that every reference the DLL takes is given
// back.
#include "soak_fixture.h"
#include "support/shell_stand_ins.h"

#include <ole2.h>

namespace soak_test {
namespace {

using host::Object;

template <class H>
jlong asLong(H handle) {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(handle));
}

// The shell calls that nShellMenuAttach and nShellMenuDestroy make for a
// file, made straight (the same for nGetThumbnail below). Wine 10's shell
// keeps some bytes of the process heap per round of them (Wine 8's keeps
// nothing): that much is the system's own.
void shellMenuCalls(const std::wstring& path) {
    LPITEMIDLIST full = nullptr;
    SFGAOF attributes = 0;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &full, 0, &attributes))) return;
    IShellFolder* folder = nullptr;
    LPCITEMIDLIST child = nullptr;
    IContextMenu* menu = nullptr;
    if (SUCCEEDED(SHBindToParent(full, IID_IShellFolder, reinterpret_cast<void**>(&folder), &child)) &&
        SUCCEEDED(
            folder->GetUIObjectOf(nullptr, 1, &child, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu)))) {
        IContextMenu3* menu3 = nullptr;
        if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&menu3)))) {
            HMENU popup = CreatePopupMenu();
            menu3->QueryContextMenu(popup, 0, 1, 0x7fff, CMF_EXPLORE);
            DestroyMenu(popup);
            menu3->Release();
        }
        menu->Release();
    }
    if (folder) folder->Release();
    CoTaskMemFree(full);
}

void shellThumbnailCalls(const std::wstring& folderPath, const std::wstring& fileName) {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop))) return;
    std::wstring folderName = folderPath, itemName = fileName;
    LPITEMIDLIST folderIds = nullptr, fileIds = nullptr;
    IShellFolder* folder = nullptr;
    IExtractImage* extractor = nullptr;
    if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, &folderName[0], nullptr, &folderIds, nullptr)) &&
        SUCCEEDED(desktop->BindToObject(folderIds, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))) &&
        SUCCEEDED(folder->ParseDisplayName(nullptr, nullptr, &itemName[0], nullptr, &fileIds, nullptr))) {
        LPCITEMIDLIST item = fileIds;
        if (SUCCEEDED(folder->GetUIObjectOf(nullptr, 1, &item, IID_IExtractImage, nullptr,
                                            reinterpret_cast<void**>(&extractor))))
            extractor->Release();
    }
    CoTaskMemFree(fileIds);
    if (folder) folder->Release();
    CoTaskMemFree(folderIds);
    desktop->Release();
}

class ShellSoak : public SoakTest {
protected:
    void SetUp() override {
        SoakTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        comReady = true;
        window =
            CreateWindowExW(0, L"STATIC", L"soak", WS_POPUP, 100, 200, 320, 240, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        if (comReady) OleUninitialize();
        SoakTest::TearDown();
    }
    Object* paths(const std::vector<std::wstring>& files) {
        std::vector<Object*> strings;
        for (const std::wstring& f : files) strings.push_back(str(f));
        return vm.newObjectArray(vm.findClass("java/lang/String"), strings);
    }

    host::NativeOf<natives::nShellMenuAttach> attach = dll.native<natives::nShellMenuAttach>();
    host::NativeOf<natives::nShellMenuDestroy> destroy = dll.native<natives::nShellMenuDestroy>();
    host::NativeOf<natives::nGetThumbnail> thumbnail = dll.native<natives::nGetThumbnail>();
    HWND window = nullptr;
    bool comReady = false;
};

TEST_F(ShellSoak, ContextMenus) {
    if (!window) GTEST_SKIP() << "no top-level window: Wine needs an X display (Xvfb)";
    const std::wstring file = scratch.writeFile(L"photo.jpg", "jpeg");
    Object* one = paths({file});
    Object* missing = paths({scratch / L"missing"});
    scratch.makeDir(L"other");
    Object* twoFolders = paths({file, scratch.writeFile(L"other\\photo.jpg", "jpeg")});
    Object* rewritten = paths({scratch / L"con.txt"});
    int notAnObject = 0;
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    HMENU callersMenu = CreatePopupMenu();

    auto attachAndDestroy = [&](jlong menu, bool subclass) {
        const jlong object = attach(asLong(window), menu, one, subclass, 0);
        std::string p = pending(nullptr);
        if (!p.empty()) return p;
        if (!object) return std::string("no object");
        destroy(object);
        return pending(nullptr);
    };
    soak({
        {"nShellMenuAttach", "file, Wine's menu, own popup (with nShellMenuDestroy)",
         [&] { return attachAndDestroy(0, true); }, [&] { shellMenuCalls(file); }},
        {"nShellMenuAttach", "file, Wine's menu, caller's menu (with nShellMenuDestroy)",
         [&] {
             std::string r = attachAndDestroy(asLong(callersMenu), false);
             while (GetMenuItemCount(callersMenu) > 0) DeleteMenu(callersMenu, 0, MF_BYPOSITION);
             return r;
         }},
        {"nShellMenuAttach", "missing file",
         [&] {
             const bool none = attach(asLong(window), 0, missing, true, 0) == 0;
             return expect(none, "an object") + pending("java/io/IOException");
         }},
        {"nShellMenuAttach", "not a window",
         [&] {
             const bool none = attach(asLong(gone), 0, one, true, 0) == 0;
             return expect(none, "an object") + pending("java/lang/IllegalStateException", "Invalid control handle");
         }},
        {"nShellMenuAttach", "null paths",
         [&] {
             const bool none = attach(asLong(window), 0, nullptr, true, 0) == 0;
             return expect(none, "an object") + pending("java/lang/NullPointerException", "paths");
         }},
        {"nShellMenuDestroy", "null object",
         [&] {
             destroy(0);
             return pending("java/lang/NullPointerException", "nativeObject");
         }},
        {"nShellMenuAttach", "files of two folders",
         [&] {
             const bool none = attach(asLong(window), 0, twoFolders, true, 0) == 0;
             return expect(none, "an object") +
                    pending("java/lang/IllegalArgumentException", "Paths are not all in one folder");
         }},
        {"nShellMenuAttach", "name that the ordinary form rewrites",
         [&] {
             const bool none = attach(asLong(window), 0, rewritten, true, 0) == 0;
             return expect(none, "an object") + pending("java/lang/IllegalArgumentException", "Invalid input path");
         }},
        {"nShellMenuDestroy", "unknown object",
         [&] {
             destroy(asLong(&notAnObject));
             return pending("java/lang/IllegalArgumentException", "Unknown nativeObject");
         }},
    });
    DestroyMenu(callersMenu);

    // A stand-in menu: its reference count shows what the DLL keeps.
    shell_test::ShellScript script;
    shell_test::ShellStandIn standIn(dll, script);
    shell_test::StandInContextMenu menu(3);
    // Every round hands the stand-in menu out and starts with no records.
    auto nextRound = [&] {
        script.menus.push_back(&menu);
        script.clearCallRecords();
        menu.queries.clear();
        menu.invoked.clear();
    };
    soak({
        {"nShellMenuAttach", "stand-in menu of level 3 (with nShellMenuDestroy)",
         [&] {
             nextRound();
             std::string r = attachAndDestroy(0, true);
             if (!r.empty()) return r;
             return expect(menu.refs() == 0 && script.foldersLive == 0, "a reference kept");
         }},
        // As when the application destroys the object as its menu closes:
        // the object stays until the command queued for the window is done.
        {"nShellMenuDestroy", "stand-in menu, a shell command queued (kept until it is carried out)",
         [&] {
             nextRound();
             const jlong object = attach(asLong(window), 0, one, true, 0);
             std::string p = pending(nullptr);
             if (!p.empty() || !object) return p.empty() ? std::string("no object") : p;
             PostMessageW(window, WM_COMMAND, 10000, 0);
             destroy(object);
             p = pending(nullptr);
             for (MSG msg; PeekMessageW(&msg, window, 0, 0, PM_REMOVE);) DispatchMessageW(&msg);
             return p + expect(menu.invoked.size() == 1 && menu.refs() == 0 && script.foldersLive == 0,
                               "the command not carried out, or a reference kept");
         }},
    });
}

TEST_F(ShellSoak, Thumbnails) {
    const std::wstring file = scratch.writeFile(L"photo.jpg", "jpeg");
    Object* filePath = str(file);
    Object* missingPath = str(scratch / L"missing.jpg");
    Object* rewrittenPath = str(file + L".");
    soak({
        {"nGetThumbnail", "Wine's shell, no extractor",
         [&] {
             const bool none = thumbnail(filePath, 96, 64, 0) == 0;
             return expect(none, "a bitmap") + pending(nullptr);
         },
         [&] { shellThumbnailCalls(scratch.path(), L"photo.jpg"); }},
        {"nGetThumbnail", "missing file",
         [&] {
             const bool none = thumbnail(missingPath, 96, 64, 0) == 0;
             return expect(none, "a bitmap") + pending("java/io/IOException");
         }},
        {"nGetThumbnail", "name that the ordinary form rewrites",
         [&] {
             const bool none = thumbnail(rewrittenPath, 96, 64, 0) == 0;
             return expect(none, "a bitmap") + pending("java/lang/IllegalArgumentException", "Invalid path");
         }},
        {"nGetThumbnail", "null path",
         [&] {
             const bool none = thumbnail(nullptr, 96, 64, 0) == 0;
             return expect(none, "a bitmap") + pending("java/lang/NullPointerException", "Null path");
         }},
    });

    // A stand-in extractor: its reference count shows what the DLL keeps.
    shell_test::ShellScript script;
    shell_test::StandInExtractor extractor;
    script.extractor = &extractor;
    shell_test::ShellStandIn standIn(dll, script);
    soak({
        {"nGetThumbnail", "stand-in extractor",
         [&] {
             script.clearCallRecords();
             extractor.locations.clear();
             const jlong bitmap = thumbnail(filePath, 96, 64, 0);
             std::string p = pending(nullptr);
             if (!p.empty()) return p;
             const bool given = bitmap != 0 && bitmap == asLong(extractor.bitmaps.back());
             extractor.bitmaps.clear();
             const bool deleted = DeleteObject(reinterpret_cast<HBITMAP>(static_cast<intptr_t>(bitmap))) != 0;
             return expect(given && deleted && extractor.refs() == 0 && script.foldersLive == 0,
                           "bitmap not handed over, or a reference kept");
         }},
    });
}

}  // namespace
}  // namespace soak_test
