// What a ShellMenu owns besides its COM references and its menu: the
// copies of the selection's child item identifier lists.
#pragma once

#include "bridge/scoped_memory.h"

#include <windows.h>
#include <shlobj.h>

namespace vantrell {

// A heap copy of an item identifier list: its items up to the terminating
// empty one, followed by a new empty item. Null when memory runs out.
LPITEMIDLIST copyItemIdList(LPCITEMIDLIST list);

// The heap copies (copyItemIdList) of the child lists, one per resolved
// path in the order of the paths, in a heap array that grows by one entry
// at a time. Frees the copies, then the array.
using ItemIdCopies = HeapBlockList<ITEMIDLIST>;

// Adds a copy of `child` as the last entry. False when the array cannot
// grow or the copy cannot be made; the entries so far stay valid.
bool appendItemIdCopy(ItemIdCopies& copies, LPCITEMIDLIST child);

// The copies as the shell's array type.
inline PCUITEMID_CHILD_ARRAY childItems(const ItemIdCopies& copies) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): only adds const, to the shell's array type
    return const_cast<PCUITEMID_CHILD_ARRAY>(copies.data());
}

}  // namespace vantrell
