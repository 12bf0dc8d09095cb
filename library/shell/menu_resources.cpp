#include "menu_resources.h"

#include "item_id_list.h"

#include <cstdint>

namespace vantrell {

LPITEMIDLIST copyItemIdList(LPCITEMIDLIST list) {
    // The shell's own list: its terminator is trusted to be there, so no
    // bound is known or needed.
    return reinterpret_cast<LPITEMIDLIST>(copyItemIdBytes(reinterpret_cast<const std::uint8_t*>(list), SIZE_MAX));
}

bool appendItemIdCopy(ItemIdCopies& copies, LPCITEMIDLIST child) {
    if (!copies.reserve(copies.count() + 1)) return false;
    LPITEMIDLIST copy = copyItemIdList(child);
    if (!copy) return false;
    copies.push(copy);
    return true;
}

}  // namespace vantrell
