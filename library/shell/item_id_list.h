// Item identifier lists as bytes: items that each begin with their own
// 16-bit little-endian size `cb`, ended by an empty item (cb = 0). Plain
// byte work, so that it builds for Windows and natively elsewhere (fuzz/).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrell {

// The bytes of the items before the terminating empty item, when that
// terminator lies wholly within the `available` bytes at `list`; false
// (and nothing read beyond them) when it does not.
bool measureItemIdList(const std::uint8_t* list, std::size_t available, std::size_t& itemBytes);

// The bytes of the items before the last one (the part that names the
// last item's folder), when the terminator lies wholly within the
// `available` bytes at `list`; 0 for an empty list or one of one item.
bool measureFolderPart(const std::uint8_t* list, std::size_t available, std::size_t& folderBytes);

// A heap copy (std::malloc) of the items and a new terminator: itemBytes
// + 2 bytes, independent of the list's own memory. Null when the list has
// no terminator within `available` or memory runs out.
std::uint8_t* copyItemIdBytes(const std::uint8_t* list, std::size_t available);

}  // namespace vantrell
