#include "reparse_data.h"

namespace vantrell {

namespace {

constexpr std::size_t kTagOffset = 0;
constexpr std::size_t kSubstituteNameOffsetField = 8;
constexpr std::size_t kSubstituteNameLengthField = 10;

std::uint32_t readLe32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t readLe16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

SymbolicLinkName parseSymbolicLinkReparseData(const unsigned char* data, std::size_t returned) {
    SymbolicLinkName name;
    // Fewer bytes than a tag: there is no reparse data to speak of.
    if (returned < kTagOffset + 4) return name;
    const std::uint32_t tag = readLe32(data + kTagOffset);
    if ((tag & 0x80000000u) == 0) return name;
    if (tag != kSymbolicLinkTag) {
        name.status = ReparseDataStatus::NotSymbolicLink;
        return name;
    }
    name.status = ReparseDataStatus::InvalidOffsetLength;
    if (returned < kSubstituteNameLengthField + 2) return name;
    const std::size_t offset = readLe16(data + kSubstituteNameOffsetField);
    const std::size_t length = readLe16(data + kSubstituteNameLengthField);
    if (offset % 2 != 0 || length % 2 != 0) return name;
    if (kPathBufferOffset + offset + length > returned) return name;
    name.status = ReparseDataStatus::SymbolicLink;
    name.byteOffset = kPathBufferOffset + offset;
    name.units = length / 2;
    return name;
}

}  // namespace vantrell
