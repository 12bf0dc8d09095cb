// The items that the shell's context menu added to a popup menu, told from
// the application's own. A window procedure that routes menu messages sees
// only an item's identifier (and, for drawing, its menu), and the
// application's toolkit gives its own items identifiers of its choosing
// (SWT from 108 upwards, reused, so inside the shell's range once an
// application has about 9,900 items): a message goes to the shell only for
// an item that the shell added and that no item of the application's shares
// the identifier with.
#pragma once

#include "bridge/scoped_memory.h"

#include <windows.h>

namespace vantrell {

class ShellItems {
public:
    // The first identifier to give the shell: above every identifier that
    // the popup menu and the window's menu bar hold, within first..last;
    // `first` when there is no room above them.
    static UINT firstIdAbove(HMENU menu, HWND window, UINT first, UINT last);

    // Records the `added` items that the shell put into `menu` from
    // position `at`, under identifiers first..first+idCount-1. False when
    // there is no memory for the record.
    bool record(HMENU menu, int at, int added, UINT first, UINT idCount);

    UINT first() const { return first_; }
    // An item of the shell's holds `id`, and no item of the application's
    // in the popup or the window's menu bar does.
    bool ownsItem(UINT id, HWND window) const;
    // The popup menu itself, or a submenu (at any depth) of one of the
    // shell's items.
    bool ownsMenu(HMENU menu) const;

private:
    struct Item {
        UINT id;
        HMENU submenu;  // null for a command
    };
    bool isShellSubmenu(HMENU submenu) const;
    int recordedWithId(UINT id) const;

    HMENU menu_ = nullptr;
    UINT first_ = 0;
    UINT idCount_ = 0;
    HeapArray<Item> items_;
    int itemCount_ = 0;
};

}  // namespace vantrell
