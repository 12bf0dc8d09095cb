// What a ShellMenu owns besides its COM references, each in a scope type
// of its own: the copies of the selection's child item identifier lists
// and the popup menu that the shell's items go into.
#pragma once

#include <windows.h>
#include <shlobj.h>

namespace vantrell {

// A heap copy of an item identifier list: its items up to the terminating
// empty one, followed by a new empty item. Null when memory runs out.
LPITEMIDLIST copyItemIdList(LPCITEMIDLIST list);

// The heap copies (copyItemIdList) of the child lists, one per resolved
// path in the order of the paths, in a heap array that grows by one entry
// at a time. Frees the copies, then the array.
class ItemIdCopies {
public:
    ItemIdCopies() = default;
    ~ItemIdCopies() { reset(); }
    ItemIdCopies(const ItemIdCopies&) = delete;
    ItemIdCopies& operator=(const ItemIdCopies&) = delete;

    // Adds a copy of `child` as the last entry. False when the array cannot
    // grow or the copy cannot be made; the entries so far stay valid.
    bool append(LPCITEMIDLIST child);
    int count() const { return count_; }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): only adds const, to the shell's array type
    PCUITEMID_CHILD_ARRAY items() const { return const_cast<PCUITEMID_CHILD_ARRAY>(items_); }
    void reset();

private:
    LPITEMIDLIST* items_ = nullptr;
    int count_ = 0;
};

// The popup menu of a ShellMenu: the caller's, which is never destroyed,
// or, for none, one made here with CreatePopupMenu and destroyed with it.
class PopupMenu {
public:
    explicit PopupMenu(HMENU callers) : handle_(callers ? callers : CreatePopupMenu()), owned_(!callers) {}
    ~PopupMenu() { reset(); }
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    HMENU get() const { return handle_; }
    void reset() {
        if (owned_ && handle_) DestroyMenu(handle_);
        handle_ = nullptr;
    }

private:
    HMENU handle_;
    bool owned_;
};

}  // namespace vantrell
