// The symbolic-link form of the reparse data that FSCTL_GET_REPARSE_POINT
// returns, read from the returned bytes only: every field is checked to lie
// within them before it is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrell {

constexpr std::size_t kReparseBufferBytes = 16384;      // MAXIMUM_REPARSE_DATA_BUFFER_SIZE
constexpr std::uint32_t kSymbolicLinkTag = 0xA000000C;  // IO_REPARSE_TAG_SYMLINK
constexpr std::size_t kPathBufferOffset = 20;

enum class ReparseDataStatus {
    SymbolicLink,           // substituteName/Units describe the stored name
    NotLinkOrReparsePoint,  // no tag, or a tag that is not system-defined
    NotSymbolicLink,        // a system tag other than the symbolic link's (a junction, ...)
    InvalidOffsetLength,    // odd offset or length, or a name outside the returned bytes
};

struct SymbolicLinkName {
    ReparseDataStatus status = ReparseDataStatus::NotLinkOrReparsePoint;
    std::size_t byteOffset = 0;  // of the substitute name from the start of the data
    std::size_t units = 0;       // UTF-16 units of the substitute name
};

// `returned` is the count of bytes the system wrote at `data`.
SymbolicLinkName parseSymbolicLinkReparseData(const unsigned char* data, std::size_t returned);

}  // namespace vantrell
