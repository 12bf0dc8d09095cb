// Stand-ins for the parts of the Windows shell that Wine lacks: Wine's
// context menu answers HandleMenuMsg and HandleMenuMsg2 with E_NOTIMPL and
// Wine has no thumbnail extractor. Each stand-in follows the documented
// contract of the interface and records what it receives. They reach the
// DLL through wrappers of its shell imports (SHBindToParent,
// SHGetDesktopFolder) that delegate to Wine's folders and hand out these
// objects instead.
#pragma once

#include "loader.h"

#include <windows.h>
#include <shlobj.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace shell_test {

// A reference count that tells when the last reference went.
class Counted {
public:
    virtual ~Counted() = default;
    ULONG addRef() { return ++refs_; }
    ULONG release() {
        ULONG n = --refs_;
        if (n == 0) onLastRelease();
        return n;
    }
    ULONG refs() const { return refs_; }

protected:
    virtual void onLastRelease() {}

private:
    ULONG refs_ = 0;
};

struct MenuMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A context menu of level 1, 2 or 3 (the interfaces QueryInterface
// answers). It adds two items, at offsets 0 and 7 from idCmdFirst, and,
// when asked, a submenu (offset 5) holding an owner-drawn item (offset 6).
// Its HandleMenuMsg and HandleMenuMsg2 claim every message they are
// offered (handleResult), as no real shell is known to do: the worst case
// for the window's own procedure. The tests own it; the DLL only holds
// references to it.
class StandInContextMenu : public IContextMenu3, public Counted {
public:
    explicit StandInContextMenu(int menuLevel) : level(menuLevel) {}

    int level;
    HRESULT queryResult = S_OK;           // S_OK: success with the item count as code
    HRESULT handleResult = S_OK;          // HandleMenuMsg and HandleMenuMsg2
    LRESULT menuCharResult = 0x00020005;  // written by HandleMenuMsg2
    HRESULT invokeResult = S_OK;
    bool withSubmenu = false;
    HMENU submenu = nullptr;  // the submenu added, if any

    struct Query {
        HMENU menu;
        UINT index;
        UINT first;
        UINT last;
        UINT flags;
    };
    std::vector<Query> queries;
    std::vector<MenuMessage> handled;   // HandleMenuMsg
    std::vector<MenuMessage> handled2;  // HandleMenuMsg2
    std::vector<bool> handled2HadResultPlace;
    std::vector<std::vector<BYTE>> invoked;          // each record, cbSize bytes
    std::vector<std::string>* releaseLog = nullptr;  // gets "menu" at the last release
    // Runs once, inside the next InvokeCommand, HandleMenuMsg or
    // HandleMenuMsg2, as the application's code runs inside a shell dialog.
    std::function<void()> duringCall;

    const CMINVOKECOMMANDINFOEX& lastInvoke() const {
        return *reinterpret_cast<const CMINVOKECOMMANDINFOEX*>(invoked.back().data());
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    // IContextMenu
    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) override;
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* info) override;
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR, UINT, UINT*, CHAR*, UINT) override { return E_NOTIMPL; }
    // IContextMenu2
    HRESULT STDMETHODCALLTYPE HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // IContextMenu3
    HRESULT STDMETHODCALLTYPE HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void onLastRelease() override {
        if (releaseLog) releaseLog->push_back("menu");
    }

private:
    void runDuringCall();
};

// An extractor whose Extract hands out a 1x1 bitmap of its own making.
class StandInExtractor : public IExtractImage, public Counted {
public:
    HRESULT locationResult = S_OK;
    HRESULT extractResult = S_OK;

    struct Location {
        UINT bufferChars;
        bool hadPriority;
        SIZE size;
        DWORD depth;
        DWORD flags;
    };
    std::vector<Location> locations;
    std::vector<HBITMAP> bitmaps;  // every bitmap handed out
    std::vector<std::string>* releaseLog = nullptr;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    HRESULT STDMETHODCALLTYPE GetLocation(LPWSTR buffer, DWORD chars, DWORD* priority, const SIZE* size, DWORD depth,
                                          DWORD* flags) override;
    HRESULT STDMETHODCALLTYPE Extract(HBITMAP* bitmap) override;

protected:
    void onLastRelease() override {
        if (releaseLog) releaseLog->push_back("extractor");
    }
};

// What the wrapped folders saw and what they hand out. One per test.
struct ShellScript {
    // Context menus handed out by GetUIObjectOf(IID_IContextMenu), in order;
    // when empty the call goes to Wine's folder.
    std::deque<StandInContextMenu*> menus;
    HRESULT contextMenuResult = S_OK;  // a failure is returned instead of a menu
    HRESULT desktopResult = S_OK;      // a failure of SHGetDesktopFolder
    HRESULT bindResult = S_OK;         // a failure of BindToObject
    // Handed out by GetUIObjectOf(IID_IExtractImage); null: Wine's answer.
    StandInExtractor* extractor = nullptr;

    struct UiRequest {
        int folder;  // serial number of the wrapped folder asked
        UINT count;
        std::vector<const ITEMIDLIST*> pointers;
        std::vector<std::vector<BYTE>> items;  // each item list's bytes, with its terminator
    };
    std::vector<UiRequest> uiRequests;
    // Child item lists that Wine's SHBindToParent gave, in order.
    std::vector<const ITEMIDLIST*> boundChildren;
    std::vector<std::vector<BYTE>> boundChildBytes;
    std::vector<std::wstring> parsedNames;  // ParseDisplayName of any wrapped folder
    std::vector<std::string> releaseLog;    // "folder", "desktop", "extractor" at their last release
    int foldersMade = 0;
    int foldersLive = 0;

    // Empties the records of the requests, bindings and parsed names, for
    // a test that makes the same calls again and again.
    void clearCallRecords() {
        uiRequests.clear();
        boundChildren.clear();
        boundChildBytes.clear();
        parsedNames.clear();
    }
};

// The bytes of an item identifier list, the terminating empty item included.
std::vector<BYTE> itemListBytes(const ITEMIDLIST* list);

// Replaces the DLL's SHBindToParent and SHGetDesktopFolder with wrappers
// that delegate to Wine's and wrap the folders they give; puts them back
// when it goes.
class ShellStandIn {
public:
    ShellStandIn(host::Library& dll, ShellScript& script);
    ~ShellStandIn();
    ShellStandIn(const ShellStandIn&) = delete;
    ShellStandIn& operator=(const ShellStandIn&) = delete;

private:
    host::ImportPatch bindToParent_;
    host::ImportPatch desktopFolder_;
};

}  // namespace shell_test
