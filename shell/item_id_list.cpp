#include "item_id_list.h"

#include <cstdlib>
#include <cstring>

namespace vantrell {

namespace {

constexpr std::size_t kSizeField = 2;

std::size_t itemSize(const std::uint8_t* item) {  // items are not aligned
    return static_cast<std::size_t>(item[0]) | static_cast<std::size_t>(item[1]) << 8;
}

}  // namespace

bool measureItemIdList(const std::uint8_t* list, std::size_t available, std::size_t& itemBytes) {
    std::size_t at = 0;
    // Invariant: at <= available, so available - at never wraps.
    while (available - at >= kSizeField) {
        const std::size_t cb = itemSize(list + at);
        if (cb == 0) {
            itemBytes = at;
            return true;
        }
        if (cb > available - at) return false;
        at += cb;
    }
    return false;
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
