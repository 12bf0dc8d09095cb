// The Explorer context menu of a selection of files, attached to a popup
// menu of the application's window. One ShellMenu holds everything the
// menu needs between nShellMenuAttach and nShellMenuDestroy.
#pragma once

#include "menu_resources.h"
#include "shell_items.h"

#include "bridge/scoped_handles.h"

#include <jni.h>

#include <cstddef>
#include <cstdint>

#include <windows.h>
#include <shlobj.h>

namespace vantrell {

constexpr UINT kMenuIdFirst = 10000;
constexpr UINT kMenuIdLast = 20000;

class ShellMenu {
public:
    // Registers the new object in currentShellMenu. A null menu makes the
    // object create (and later destroy) a popup menu of its own.
    ShellMenu(JNIEnv* env, HWND window, HMENU menu);
    virtual ~ShellMenu();
    ShellMenu(const ShellMenu&) = delete;
    ShellMenu& operator=(const ShellMenu&) = delete;

    // Resolves each path to its parent folder and child item; leaves an
    // exception pending when none resolves, when the resolved paths do not
    // all lie in the first one's folder, or when memory runs out.
    void collectItemIds(const wchar_t* const* paths, int count);
    // The shell's context menu of the collected items at the highest
    // interface level it offers (3, 2 or 1), or 0 with an exception pending
    // and `out` untouched.
    int createContextMenu(UniqueComRef<IContextMenu>& out);
    // Adds the shell's items behind the menu's own and, when asked and the
    // menu is of level 2 or 3, routes the window's messages to it.
    void fillMenu(bool subclass);

    HWND ownerWindow() const { return ownerWindow_; }
    // The popup menu that the shell's items go into.
    HMENU popupMenu() const { return callersMenu_ ? callersMenu_ : ownMenu_.get(); }
    int version() const { return version_; }
    // The shell's context menu through the interface of level version().
    IContextMenu* contextMenu() const { return contextMenu_.get(); }
    // The window procedure that the object replaced; null when none.
    WNDPROC prevWndProc() const { return prevWndProc_; }
    // The items that the shell added, under which identifiers.
    const ShellItems& shellItems() const { return shellItems_; }
    // The window went: nothing is routed, and nothing put back, any more.
    void routingEnded() { prevWndProc_ = nullptr; }
    // Whether the item highlighted last in the window's menus, since the
    // last command, lay outside the shell's menus (the popup and the
    // shell's submenus): a command that follows was chosen there.
    bool highlightElsewhere() const { return highlightElsewhere_; }
    void noteHighlight(bool elsewhere) { highlightElsewhere_ = elsewhere; }

private:
    friend void addLiveMenu(ShellMenu* menu, std::uintptr_t value);
    friend ShellMenu* takeLiveMenu(std::uintptr_t value);
    friend void endRoutingOf(HWND window);
    friend void retireMenu(ShellMenu* menu);
    friend ShellMenu* retiredMenuOf(HWND window);
    friend ShellMenu* retiredMenuAt(std::size_t position);
    friend bool forgetRetiredMenu(ShellMenu* menu);
    friend bool otherMenuRoutes(HWND window, const ShellMenu* except);

    // The destructor releases the owned fields in the order they are
    // declared here (the context menu last), the reverse of the order in
    // which members are destroyed: each is empty by the time its own
    // destructor runs.
    JNIEnv* env_;  // the attach call's; used only during that call
    HWND ownerWindow_;
    UniqueComRef<IShellFolder> parentFolder_;  // of the first path that resolved
    ItemIdCopies childIds_;                    // with their count
    HMENU callersMenu_;                        // the caller's popup menu, never destroyed; or null
    UniqueMenu ownMenu_;                       // made here when the caller gave none
    ShellItems shellItems_;                    // what the shell put into popupMenu()
    int version_ = 0;
    UniqueComRef<IContextMenu> contextMenu_;  // the interface of level `version_`
    WNDPROC prevWndProc_ = nullptr;
    bool highlightElsewhere_ = false;
    std::uintptr_t liveValue_ = 0;  // see live_menus.h; 0 while not live
    ShellMenu* nextLive_ = nullptr;
};

// The most recently constructed ShellMenu; null after any is destroyed.
extern ShellMenu* currentShellMenu;

// A reference of a call's own to the context menu for the length of one
// call into it. The shell may run the application's code inside that call
// (a dialog's message loop), and the application may destroy the
// ShellMenu there, releasing the object's own reference while the call is
// still running.
template <class T>
UniqueComRef<T> callReference(T* contextMenu) {
    contextMenu->AddRef();
    return UniqueComRef<T>(contextMenu);
}

}  // namespace vantrell
