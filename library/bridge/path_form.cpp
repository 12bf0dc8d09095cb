#include "path_form.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>

namespace vantrell {

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

wchar_t lowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c; }

bool equalsIgnoringCase(const wchar_t* text, std::size_t length, const char* lowerWord) {
    const std::size_t wordLength = std::strlen(lowerWord);
    if (length != wordLength) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (lowerAscii(text[i]) != static_cast<wchar_t>(lowerWord[i])) return false;
    }
    return true;
}

bool isPortDigit(wchar_t c) { return (c >= L'1' && c <= L'9') || c == 0xB9 || c == 0xB2 || c == 0xB3; }

bool isDot(const wchar_t* name, std::size_t length) {
    return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

bool hasWildcard(const wchar_t* name, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (name[i] == L'*' || name[i] == L'?') return true;
    }
    return false;
}

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Calls `visit(name, length)` for each name between separators, empty ones
// included, from `start` on.
template <class Visit>
void forEachName(const wchar_t* path, std::size_t length, std::size_t start, Visit visit) {
    std::size_t begin = start;
    for (std::size_t i = start; i <= length; ++i) {
        if (i == length || isSeparator(path[i])) {
            if (!visit(path + begin, i - begin)) return;
            begin = i + 1;
        }
    }
}

}  // namespace

PathForm pathFormOf(const wchar_t* path, std::size_t length) {
    if (length >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) return PathForm::Drive;
    if (length >= 4 && path[0] == L'\\' && path[1] == L'?' && path[2] == L'?' && path[3] == L'\\')
        return PathForm::DeviceNamespace;
    if (length < 3 || !isSeparator(path[0]) || !isSeparator(path[1]) || isSeparator(path[2])) return PathForm::Relative;
    if ((path[2] == L'?' || path[2] == L'.') && (length == 3 || isSeparator(path[3]))) {
        const bool literal = path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' && length > 3 && path[3] == L'\\';
        return literal ? PathForm::Literal : PathForm::DeviceNamespace;
    }
    return PathForm::Unc;
}

bool isReservedDeviceName(const wchar_t* name, std::size_t length) {
    std::size_t stem = 0;
    while (stem < length && name[stem] != L'.' && name[stem] != L':') ++stem;
    while (stem > 0 && name[stem - 1] == L' ') --stem;
    for (const char* word : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
        if (equalsIgnoringCase(name, stem, word)) return true;
    }
    return stem == 4 && (equalsIgnoringCase(name, 3, "com") || equalsIgnoringCase(name, 3, "lpt")) &&
           isPortDigit(name[3]);
}

bool ordinaryFormRewrites(const wchar_t* path, std::size_t length) {
    // A drive's letter and colon are no name (C:nul names "nul").
    const std::size_t start = length >= 2 && isDriveLetter(path[0]) && path[1] == L':' ? 2 : 0;
    bool rewrites = false;
    forEachName(path, length, start, [&rewrites](const wchar_t* name, std::size_t n) {
        if (n == 0 || isDot(name, n) || hasWildcard(name, n)) return true;
        rewrites = name[n - 1] == L'.' || name[n - 1] == L' ' || isReservedDeviceName(name, n);
        return !rewrites;
    });
    return rewrites;
}

bool needsLiteralForm(const wchar_t* path, std::size_t length) {
    const PathForm form = pathFormOf(path, length);
    if (form != PathForm::Drive && form != PathForm::Unc) return false;
    return length >= MAX_PATH || ordinaryFormRewrites(path, length);
}

HeapArray<wchar_t> buildLiteralForm(const wchar_t* path, std::size_t length) {
    const PathForm form = pathFormOf(path, length);
    if (form != PathForm::Drive && form != PathForm::Unc) return HeapArray<wchar_t>();
    static const wchar_t kDrivePrefix[] = L"\\\\?\\";
    static const wchar_t kUncPrefix[] = L"\\\\?\\UNC";
    HeapArray<wchar_t> out = allocateArray<wchar_t>(length + sizeof kUncPrefix / sizeof(wchar_t) + 2);
    if (!out) return out;
    std::size_t end = 0;
    auto append = [&out, &end](const wchar_t* text, std::size_t n) {
        std::memcpy(out.get() + end, text, n * sizeof(wchar_t));
        end += n;
    };
    std::size_t start = 0;
    int rootNames = 0;  // the server and share names of a UNC path
    if (form == PathForm::Drive) {
        append(kDrivePrefix, 4);
        append(path, 2);
        start = 3;
    } else {
        append(kUncPrefix, 7);
        start = 2;
        rootNames = 2;
    }
    std::size_t rootEnd = end;
    forEachName(path, length, start, [&](const wchar_t* name, std::size_t n) {
        if (rootNames > 0) {
            --rootNames;
            out[end++] = L'\\';
            append(name, n);
            rootEnd = end;
            return true;
        }
        if (n == 0 || (n == 1 && name[0] == L'.')) return true;
        if (isDot(name, n)) {
            while (end > rootEnd && out[end - 1] != L'\\') --end;
            if (end > rootEnd) --end;
            return true;
        }
        out[end++] = L'\\';
        append(name, n);
        return true;
    });
    const bool trailingSeparator = isSeparator(path[length - 1]);
    if ((form == PathForm::Drive && end == rootEnd) || trailingSeparator) out[end++] = L'\\';
    out[end] = L'\0';
    return out;
}

}  // namespace vantrell
