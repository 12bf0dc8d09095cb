// Reparse data crafted byte by byte, and a stand-in for the system's
// DeviceIoControl that answers FSCTL_GET_REPARSE_POINT with it. Wine keeps
// no reparse data (the request always fails with 4390); the stand-in
// answers as the system does for a reparse point.
#pragma once

#include "loader.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

constexpr std::uint32_t kSymlinkTag = 0xA000000C;
constexpr std::uint32_t kMountPointTag = 0xA0000003;

void put16(std::vector<unsigned char>& b, std::size_t at, unsigned v);
void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v);

struct ReparseNames {
    std::u16string first;   // stored at byte 20
    std::u16string second;  // right after it
};

// The symbolic-link (or mount-point) layout: tag, data length, reserved,
// substitute offset/length, print offset/length, flags, then the names.
std::vector<unsigned char> reparseData(std::uint32_t tag, unsigned subOffset, unsigned subLength, unsigned printOffset,
                                       unsigned printLength, std::uint32_t flags, const ReparseNames& names);

// An absolute link as the system stores it: substitute name first, print name after.
std::vector<unsigned char> absoluteLink(const std::u16string& substitute, const std::u16string& print);

// What the stand-in answers with `data` as the reparse data and `returned`
// as the count of bytes it reports. Every byte of `data` is written, also
// those beyond `returned`, so that a reader that looks past the returned
// bytes sees a different answer. Other requests go to the system.
struct ReparseReply {
    std::vector<unsigned char> data;
    DWORD returned = 0;
    // What the library passed.
    HANDLE handle = nullptr;
    DWORD inSize = 1, outSize = 0;
    bool inNull = false, overlappedNull = false;
    int calls = 0;
};
ReparseReply& reparseReply();

// The stand-in in the DLL's import table for the life of the patch; the
// reply is set to `data` and `returned` first.
host::ImportPatch standInReparseData(host::Library& dll, std::vector<unsigned char> data, DWORD returned);
inline host::ImportPatch standInReparseData(host::Library& dll, const std::vector<unsigned char>& data) {
    return standInReparseData(dll, data, static_cast<DWORD>(data.size()));
}

}  // namespace testing_support
