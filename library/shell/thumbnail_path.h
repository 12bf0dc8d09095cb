// A thumbnail's path split at its last backslash into the folder part and
// the file name. Plain work on 16-bit units, so that it builds for Windows
// and natively elsewhere (fuzz/); made for the unit type the caller has
// (wchar_t in the DLL, char16_t in the fuzzer), so no buffer is read through
// a pointer of another type.
#pragma once

#include <cstddef>

namespace vantrell {

struct ThumbnailPathSplit {
    bool usable = false;          // a folder part and a file name, both non-empty
    std::size_t end = 0;          // the path's length up to its first zero unit
    std::size_t folderUnits = 0;  // units before the last backslash
    std::size_t nameOffset = 0;   // first unit of the file name (folderUnits + 1)
};

// `length` is the string's length; the path ends there or at its first zero
// unit. Usable exactly when 0 < folderUnits < end - 1.
template <class Unit>
ThumbnailPathSplit splitThumbnailPath(const Unit* path, std::size_t length);

}  // namespace vantrell
