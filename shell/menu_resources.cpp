#include "menu_resources.h"

#include "item_id_list.h"

#include <cstdint>
#include <cstdlib>

namespace vantrell {

LPITEMIDLIST copyItemIdList(LPCITEMIDLIST list) {
    // The shell's own list: its terminator is trusted to be there, so no
    // bound is known or needed.
    return reinterpret_cast<LPITEMIDLIST>(copyItemIdBytes(reinterpret_cast<const std::uint8_t*>(list), SIZE_MAX));
}

bool ItemIdCopies::append(LPCITEMIDLIST child) {
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the array holds item identifier pointers
    void* grown = std::realloc(items_, (static_cast<std::size_t>(count_) + 1) * sizeof *items_);
    if (!grown) return false;
    items_ = static_cast<LPITEMIDLIST*>(grown);
    LPITEMIDLIST copy = copyItemIdList(child);
    if (!copy) return false;
    items_[count_++] = copy;
    return true;
}

void ItemIdCopies::reset() {
    if (!items_) return;
    for (int i = 0; i < count_; ++i) std::free(items_[i]);
    std::free(items_);
    items_ = nullptr;
    count_ = 0;
}

}  // namespace vantrell
