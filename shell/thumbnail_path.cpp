#include "thumbnail_path.h"

namespace vantrell {

ThumbnailPathSplit splitThumbnailPath(const char16_t* path, std::size_t length) {
    ThumbnailPathSplit split;
    std::size_t lastBackslash = length;  // none yet
    std::size_t n = 0;
    for (; n < length && path[n] != u'\0'; ++n) {
        if (path[n] == u'\\') lastBackslash = n;
    }
    split.end = n;
    if (lastBackslash == length || lastBackslash == 0 || lastBackslash + 1 == n) return split;
    split.usable = true;
    split.folderUnits = lastBackslash;
    split.nameOffset = lastBackslash + 1;
    return split;
}

}  // namespace vantrell
