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

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

namespace {

std::wstring otherVolumeDrive() {
    const char* drive = std::getenv("VANTRELL_TEST_OTHER_VOLUME");
    return drive ? testing_support::toWide(drive) : std::wstring();
}

}  // namespace

OtherVolumeDir::OtherVolumeDir() : ScratchDir(otherVolumeDrive()) {}

}  // namespace transfer_test
