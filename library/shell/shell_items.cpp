#include "shell_items.h"

namespace vantrell {

namespace {

// Menus nest only a few levels; a bound keeps a malformed one finite.
constexpr int kMaxDepth = 16;

bool itemAt(HMENU menu, int position, UINT& id, HMENU& submenu) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) return false;
    id = info.wID;
    submenu = info.hSubMenu;
    return true;
}

// Calls `visit(id, submenu)` for every item of `menu` and, while it answers
// true, of its submenus; false as soon as one answers false.
template <class Visit>
bool everyItem(HMENU menu, Visit&& visit, int depth = 0) {
    if (!menu || depth > kMaxDepth) return true;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        UINT id = 0;
        HMENU submenu = nullptr;
        if (!itemAt(menu, i, id, submenu)) continue;
        if (!visit(id, submenu)) return false;
        if (submenu && !everyItem(submenu, visit, depth + 1)) return false;
    }
    return true;
}

bool holdsId(HMENU menu, UINT id) {
    return !everyItem(menu, [id](UINT itemId, HMENU) { return itemId != id; });
}

bool holdsSubmenu(HMENU menu, HMENU wanted) {
    return !everyItem(menu, [wanted](UINT, HMENU submenu) { return submenu != wanted; });
}

// The window's menu bar; a child window has none (GetMenu answers its
// control identifier).
HMENU menuBarOf(HWND window) {
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) return nullptr;
    return GetMenu(window);
}

}  // namespace

UINT ShellItems::firstIdAbove(HMENU menu, HWND window, UINT first, UINT last) {
    UINT highest = 0;
    const auto note = [&highest](UINT id, HMENU) {
        // A command carries 16 bits of identifier. A submenu's item may
        // carry none (-1) or its submenu's handle, which no command has.
        if (id <= 0xFFFF && id > highest) highest = id;
        return true;
    };
    everyItem(menu, note);
    everyItem(menuBarOf(window), note);
    if (highest < first) return first;
    return highest < last ? highest + 1 : first;
}

bool ShellItems::record(HMENU menu, int at, int added, UINT first, UINT idCount) {
    menu_ = menu;
    first_ = first;
    idCount_ = idCount;
    itemCount_ = 0;
    items_ = allocateArray<Item>(static_cast<std::size_t>(added > 0 ? added : 0));
    if (!items_) return false;
    for (int i = 0; i < added; ++i) {
        Item& item = items_[static_cast<std::size_t>(itemCount_)];
        if (itemAt(menu, at + i, item.id, item.submenu)) ++itemCount_;
    }
    return true;
}

bool ShellItems::isShellSubmenu(HMENU submenu) const {
    for (int i = 0; i < itemCount_; ++i)
        if (items_[static_cast<std::size_t>(i)].submenu == submenu) return true;
    return false;
}

int ShellItems::recordedWithId(UINT id) const {
    int n = 0;
    for (int i = 0; i < itemCount_; ++i)
        if (items_[static_cast<std::size_t>(i)].id == id) ++n;
    return n;
}

bool ShellItems::ownsItem(UINT id, HWND window) const {
    if (id < first_ || id - first_ >= idCount_) return false;
    // The shell fills its submenus as they open: what they hold now counts.
    bool shells = recordedWithId(id) > 0;
    for (int i = 0; i < itemCount_ && !shells; ++i) {
        const HMENU submenu = items_[static_cast<std::size_t>(i)].submenu;
        shells = submenu && holdsId(submenu, id);
    }
    if (!shells) return false;

    // The application's items: the popup's beyond the shell's own (an item
    // added since may share an identifier with one of the shell's), those
    // of its other submenus, and the menu bar's.
    int inPopup = 0;
    const int n = GetMenuItemCount(menu_);
    for (int i = 0; i < n; ++i) {
        UINT itemId = 0;
        HMENU submenu = nullptr;
        if (!itemAt(menu_, i, itemId, submenu)) continue;
        if (itemId == id) ++inPopup;
        if (submenu && !isShellSubmenu(submenu) && holdsId(submenu, id)) return false;
    }
    if (inPopup > recordedWithId(id)) return false;
    return !holdsId(menuBarOf(window), id);
}

bool ShellItems::ownsMenu(HMENU menu) const {
    if (!menu) return false;
    if (menu == menu_) return true;
    for (int i = 0; i < itemCount_; ++i) {
        const HMENU submenu = items_[static_cast<std::size_t>(i)].submenu;
        if (submenu && (submenu == menu || holdsSubmenu(submenu, menu))) return true;
    }
    return false;
}

}  // namespace vantrell
