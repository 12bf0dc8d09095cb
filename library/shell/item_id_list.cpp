#include "item_id_list.h"

#include <cstdlib>
#include <cstring>

namespace vantrell {

namespace {

constexpr std::size_t kSizeField = 2;

std::size_t itemSize(const std::uint8_t* item) {  // items are not aligned
    return static_cast<std::size_t>(item[0]) | static_cast<std::size_t>(item[1]) << 8;
}

// Walks the items up to the terminator: the bytes before it and where the
// last item begins (0 for none). False when the terminator does not lie
// wholly within `available`.
bool walkItemIdList(const std::uint8_t* list, std::size_t available, std::size_t& itemBytes, std::size_t& lastItemAt) {
    std::size_t at = 0;
    std::size_t last = 0;
    // Invariant: at <= available, so available - at never wraps.
    while (available - at >= kSizeField) {
        const std::size_t cb = itemSize(list + at);
        if (cb == 0) {
            itemBytes = at;
            lastItemAt = last;
            return true;
        }
        if (cb > available - at) return false;
        last = at;
        at += cb;
    }
    return false;
}

}  // namespace

bool measureItemIdList(const std::uint8_t* list, std::size_t available, std::size_t& itemBytes) {
    std::size_t lastItemAt = 0;
    return walkItemIdList(list, available, itemBytes, lastItemAt);
}

bool measureFolderPart(const std::uint8_t* list, std::size_t available, std::size_t& folderBytes) {
    std::size_t itemBytes = 0;
    return walkItemIdList(list, available, itemBytes, folderBytes);
}

std::uint8_t* copyItemIdBytes(const std::uint8_t* list, std::size_t available) {
    std::size_t size = 0;
    if (!measureItemIdList(list, available, size)) return nullptr;
    auto* copy = static_cast<std::uint8_t*>(std::malloc(size + kSizeField));
    if (!copy) return nullptr;
    std::memcpy(copy, list, size);
    std::memset(copy + size, 0, kSizeField);
    return copy;
}

}  // namespace vantrell
