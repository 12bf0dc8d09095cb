// The thumbnail path split on any Java string's units (input as UTF-16LE):
// the path ends at its length or first zero, an accepted split has a
// non-empty folder part before the last backslash and a non-empty file
// name after it, and a refused one has no such backslash.
#include "fuzz_support.h"
#include "shell/thumbnail_path.h"

using namespace vantrell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    const fuzzing::ExactBlock<char16_t> path = fuzzing::exactUnits(input, size);
    const ThumbnailPathSplit split = splitThumbnailPath(path.get(), path.size());

    const std::size_t end = split.end;
    FUZZ_CHECK(end <= path.size());
    FUZZ_CHECK(end == path.size() || path[end] == u'\0');
    std::size_t lastBackslash = end;  // none
    for (std::size_t i = 0; i < end; ++i) {
        FUZZ_CHECK(path[i] != u'\0');
        if (path[i] == u'\\') lastBackslash = i;
    }
    const bool usable = lastBackslash != end && lastBackslash > 0 && lastBackslash + 1 < end;
    FUZZ_CHECK(split.usable == usable);
    if (!usable) return 0;
    FUZZ_CHECK(split.folderUnits == lastBackslash && split.nameOffset == lastBackslash + 1);

    // The native's use of it: the folder copied out, the file name read from
    // a zero-terminated copy of the whole string, up to its zero.
    fuzzing::ExactBlock<char16_t> whole(path.size() + 1);
    std::memcpy(whole.get(), path.get(), path.size() * sizeof(char16_t));
    whole[path.size()] = u'\0';
    fuzzing::ExactBlock<char16_t> folder(split.folderUnits + 1);
    std::memcpy(folder.get(), whole.get(), split.folderUnits * sizeof(char16_t));
    folder[split.folderUnits] = u'\0';
    std::size_t nameUnits = 0;
    while (whole[split.nameOffset + nameUnits] != u'\0') ++nameUnits;
    FUZZ_CHECK(nameUnits > 0 && split.nameOffset + nameUnits == end);
    return 0;
}
