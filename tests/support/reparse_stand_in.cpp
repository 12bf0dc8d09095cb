#include "reparse_stand_in.h"

#include <winioctl.h>

#include <algorithm>
#include <cstring>

namespace testing_support {

void put16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

std::vector<unsigned char> reparseData(std::uint32_t tag, unsigned subOffset, unsigned subLength, unsigned printOffset,
                                       unsigned printLength, std::uint32_t flags, const ReparseNames& names) {
    std::vector<unsigned char> b(20, 0);
    put32(b, 0, tag);
    put16(b, 4, static_cast<unsigned>(12 + 2 * (names.first.size() + names.second.size())));
    put16(b, 8, subOffset);
    put16(b, 10, subLength);
    put16(b, 12, printOffset);
    put16(b, 14, printLength);
    put32(b, 16, flags);
    std::size_t at = 20;
    for (char16_t c : names.first + names.second) put16(b, at, c), at += 2;
    return b;
}

std::vector<unsigned char> absoluteLink(const std::u16string& substitute, const std::u16string& print) {
    const unsigned s = static_cast<unsigned>(substitute.size() * 2), p = static_cast<unsigned>(print.size() * 2);
    return reparseData(kSymlinkTag, 0, s, s, p, 0, {substitute, print});
}

namespace {

decltype(&DeviceIoControl) systemDeviceIoControl = nullptr;

BOOL WINAPI standInDeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                   LPDWORD returned, LPOVERLAPPED overlapped) {
    if (code != FSCTL_GET_REPARSE_POINT)
        return systemDeviceIoControl(h, code, in, inSize, out, outSize, returned, overlapped);
    ReparseReply& reply = reparseReply();
    ++reply.calls;
    reply.handle = h;
    reply.inNull = in == nullptr;
    reply.inSize = inSize;
    reply.outSize = outSize;
    reply.overlappedNull = overlapped == nullptr;
    std::memcpy(out, reply.data.data(), std::min<std::size_t>(reply.data.size(), outSize));
    *returned = reply.returned;
    return TRUE;
}

}  // namespace

ReparseReply& reparseReply() {
    static ReparseReply reply;
    return reply;
}

host::ImportPatch standInReparseData(host::Library& dll, std::vector<unsigned char> data, DWORD returned) {
    ReparseReply& reply = reparseReply();
    reply.data = std::move(data);
    reply.returned = returned;
    host::ImportPatch patch =
        dll.replaceImport("kernel32.dll", "DeviceIoControl", reinterpret_cast<void*>(&standInDeviceIoControl));
    systemDeviceIoControl = patch.original<decltype(&DeviceIoControl)>();
    return patch;
}

}  // namespace testing_support
