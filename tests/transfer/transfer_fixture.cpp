#include "transfer_fixture.h"

#include <cstdlib>

namespace transfer_test {

std::string patternBytes(size_t n, unsigned seed) {
    std::string bytes(n, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

std::string readFile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

OtherVolumeDir::OtherVolumeDir() {
    const char* drive = std::getenv("VANTRELL_TEST_OTHER_VOLUME");
    if (!drive || !*drive) return;
    static unsigned counter = 0;
    std::wstring candidate = testing_support::toWide(drive) + L"\\vantrell-" + std::to_wstring(GetCurrentProcessId()) +
                             L"-" + std::to_wstring(++counter);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) path_ = candidate;
}

OtherVolumeDir::~OtherVolumeDir() {
    if (!path_.empty()) testing_support::removeTree(path_);
}

}  // namespace transfer_test
