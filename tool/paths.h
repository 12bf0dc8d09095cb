// Paths as the user types them and as the library wants them (full
// Windows paths).
#pragma once

#include <cstdint>
#include <string>

namespace tool {

// A full Windows path: relative paths are made full against the current
// folder; under Wine a Unix path ("/tmp/x") becomes its Windows form.
std::wstring fullPath(const std::wstring& typed);
// The Windows form of a Unix path under Wine; empty elsewhere or on failure.
std::wstring windowsFormOfUnixPath(const std::string& unixPath);
// The last component of a path ("C:\a\b.txt" -> "b.txt").
std::wstring baseName(const std::wstring& path);
// What the file system says about a path now (a name that ends in a dot or
// a space is that name).
bool exists(const std::wstring& path);
bool isFolder(const std::wstring& path);
bool sizeOf(const std::wstring& path, uint64_t& size);  // false when it cannot be read
// Equal as Windows compares names: ordinal, ignoring letter case.
bool sameIgnoringCase(const std::wstring& a, const std::wstring& b);
// A file's identity: a rename keeps it, a copy makes a new one.
struct Identity {
    bool known = false;
    unsigned long volume = 0, high = 0, low = 0;
    bool operator==(const Identity& o) const {
        return known && o.known && volume == o.volume && high == o.high && low == o.low;
    }
};
Identity identityOf(const std::wstring& path);
// The identity of the path, or of its folder when it is not there yet:
// its volume (under Wine: its file system) is what counts.
Identity volumeOf(const std::wstring& path);
bool sameVolume(const Identity& a, const Identity& b);

// The folder that holds it ("C:\a\b.txt" -> "C:\a", "C:\a" -> "C:\").
std::wstring parentOf(const std::wstring& path);

}  // namespace tool
