#include "process_handles.h"

#include <cstdint>

namespace testing_support {

std::vector<HANDLE> openHandleValues() {
    // Values are handed out lowest first, so open ones lie close together:
    // after this many free values in a row there are no more.
    constexpr int kFreeValuesAtTheEnd = 1024;
    constexpr uintptr_t kLastProbed = 0x10000;
    std::vector<HANDLE> open;
    int free = 0;
    for (uintptr_t value = 4; value <= kLastProbed && free < kFreeValuesAtTheEnd; value += 4) {
        DWORD flags = 0;
        // NOLINTBEGIN(performance-no-int-to-ptr): the handle values are probed one by one
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            open.push_back(reinterpret_cast<HANDLE>(value));
            // NOLINTEND(performance-no-int-to-ptr)
            free = 0;
        } else {
            ++free;
        }
    }
    return open;
}

DWORD kernelHandleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
    return static_cast<DWORD>(openHandleValues().size());
}

std::string handleKind(HANDLE h) {
    using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    alignas(8) unsigned char buffer[512] = {};
    struct Text {
        USHORT length, maximum;
        wchar_t* chars;
    };
    if (!query || query(h, 2 /* ObjectTypeInformation */, buffer, sizeof buffer, nullptr) < 0) return "?";
    const Text& name = *reinterpret_cast<const Text*>(buffer);
    std::string kind;
    for (USHORT i = 0; i < name.length / 2; ++i) kind += static_cast<char>(name.chars[i]);
    return kind;
}

}  // namespace testing_support
