#include "thumbnail_path.h"

namespace vantrell {

template <class Unit>
ThumbnailPathSplit splitThumbnailPath(const Unit* path, std::size_t length) {
    ThumbnailPathSplit split;
    std::size_t lastBackslash = length;  // none yet
    std::size_t n = 0;
    for (; n < length && path[n] != Unit(0); ++n) {
        if (path[n] == Unit('\\')) lastBackslash = n;
    }
    split.end = n;
    if (lastBackslash == length || lastBackslash == 0 || lastBackslash + 1 == n) return split;
    split.usable = true;
    split.folderUnits = lastBackslash;
    split.nameOffset = lastBackslash + 1;
    return split;
}

template ThumbnailPathSplit splitThumbnailPath(const char16_t*, std::size_t);
template ThumbnailPathSplit splitThumbnailPath(const wchar_t*, std::size_t);

}  // namespace vantrell
