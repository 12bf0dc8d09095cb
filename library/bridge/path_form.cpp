#include "path_form.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <utility>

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

bool isPrefixMark(wchar_t c) { return c == L'.' || c == L'?'; }

// The index just past the name that begins at `at`.
std::size_t nameEnd(const wchar_t* path, std::size_t length, std::size_t at) {
    while (at < length && !isSeparator(path[at])) ++at;
    return at;
}

bool isVolumeName(const wchar_t* name, std::size_t length) {
    return length > 8 && equalsIgnoringCase(name, 7, "volume{") && name[length - 1] == L'}';
}

// Where a path's names begin, below what root, in which spelling.
struct Root {
    enum class Kind {
        Relative,    // no root of its own: foo, \foo, C:foo
        Drive,       // C:\ in any spelling
        Unc,         // \\server\share in any spelling
        Volume,      // \\?\Volume{...}\ in any spelling
        ServerOnly,  // \\server without a share
        Device,      // a device-namespace path that is none of these
        Invalid,     // a share root that is none: an empty, "." or ".." server or share
    };
    Kind kind = Kind::Relative;
    std::size_t prefix = 0;               // the device-namespace prefix's length; 0 without one
    std::size_t first = 0, firstEnd = 0;  // the drive, the volume or the server
    std::size_t share = 0, shareEnd = 0;
    std::size_t names = 0;  // where the names below the root begin
};

// The server and share names from `at` on.
void readShare(const wchar_t* path, std::size_t length, std::size_t at, Root& root) {
    root.first = at;
    root.firstEnd = nameEnd(path, length, at);
    if (root.firstEnd == length) {
        root.kind = Root::Kind::ServerOnly;
        root.names = length;
        return;
    }
    root.share = root.firstEnd + 1;
    root.shareEnd = nameEnd(path, length, root.share);
    root.names = root.shareEnd < length ? root.shareEnd + 1 : length;
    const bool bad = root.firstEnd == root.first || root.shareEnd == root.share ||
                     isDot(path + root.first, root.firstEnd - root.first) ||
                     isDot(path + root.share, root.shareEnd - root.share);
    root.kind = bad ? Root::Kind::Invalid : Root::Kind::Unc;
}

Root rootOf(const wchar_t* path, std::size_t length) {
    Root root;
    if (length >= 4 && path[0] == L'\\' && path[1] == L'?' && path[2] == L'?' && path[3] == L'\\') {
        root.prefix = 4;
    } else if (length >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && isPrefixMark(path[2]) &&
               (length == 3 || isSeparator(path[3]))) {
        root.prefix = length == 3 ? 3 : 4;
    }
    if (root.prefix > 0) {
        const std::size_t at = root.prefix;
        const std::size_t end = nameEnd(path, length, at);
        root.kind = Root::Kind::Device;
        if (end == length) return root;  // \\.\C:, \\?\Volume{...}, \\.\nul: the device itself
        root.first = at;
        root.firstEnd = end;
        root.names = end + 1;
        if (end - at == 2 && isDriveLetter(path[at]) && path[at + 1] == L':') {
            root.kind = Root::Kind::Drive;
        } else if (isVolumeName(path + at, end - at)) {
            root.kind = Root::Kind::Volume;
        } else if (equalsIgnoringCase(path + at, end - at, "unc")) {
            readShare(path, length, end + 1, root);
            if (root.kind == Root::Kind::ServerOnly) root.kind = Root::Kind::Invalid;
        }
        return root;
    }
    if (length >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) {
        root.kind = Root::Kind::Drive;
        root.firstEnd = 2;
        root.names = 3;
    } else if (length >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        readShare(path, length, 2, root);
    }
    return root;
}

bool hasRootOfItsOwn(const Root& root) {
    return root.kind == Root::Kind::Drive || root.kind == Root::Kind::Unc || root.kind == Root::Kind::Volume;
}

// True when the path is \\?\ followed by its root and single backslashes
// between names none of which is "." or "..".
bool isLiteralAlready(const wchar_t* path, std::size_t length, const Root& root) {
    if (root.prefix != 4 || path[0] != L'\\' || path[1] != L'\\' || path[2] != L'?' || path[3] != L'\\') return false;
    bool literal = true;
    for (std::size_t i = root.prefix; i < length; ++i) {
        if (path[i] == L'/') return false;
    }
    forEachName(path, length, root.names, [&](const wchar_t* name, std::size_t n) {
        const bool last = name + n == path + length;
        literal = !isDot(name, n) && (n > 0 || last);
        return literal;
    });
    return literal;
}

// The folder a relative path starts from, without a trailing separator:
// its drive's current folder (C:name), the current drive's or share's root
// (\name), or the current folder; and where the path's own names begin.
std::pair<HeapArray<wchar_t>, std::size_t> relativeBase(const wchar_t* path, std::size_t length) {
    const bool driveRelative = length >= 2 && isDriveLetter(path[0]) && path[1] == L':';
    const DWORD need = GetCurrentDirectoryW(0, nullptr);
    HeapArray<wchar_t> base = allocateArray<wchar_t>(need + 1);
    if (!base || need == 0 || GetCurrentDirectoryW(need, base.get()) + 1 != need) return {HeapArray<wchar_t>(), 0};
    std::size_t baseLength = need - 1;
    if (driveRelative && lowerAscii(base[0]) != lowerAscii(path[0])) {
        // Another drive's current folder, which the system keeps for it.
        const wchar_t drive[] = {path[0], L':', L'\0'};
        const DWORD full = GetFullPathNameW(drive, 0, nullptr, nullptr);
        base = allocateArray<wchar_t>(full + 1);
        if (!base || full == 0 || GetFullPathNameW(drive, full, base.get(), nullptr) + 1 != full)
            return {HeapArray<wchar_t>(), 0};
        baseLength = full - 1;
    } else if (!driveRelative && length > 0 && isSeparator(path[0])) {
        const Root root = rootOf(base.get(), baseLength);
        if (!hasRootOfItsOwn(root)) return {HeapArray<wchar_t>(), 0};
        baseLength = root.names;
    }
    while (baseLength > 0 && isSeparator(base[baseLength - 1])) --baseLength;
    base[baseLength] = L'\0';
    return {std::move(base), driveRelative ? 2 : 0};
}

HeapArray<wchar_t> literalOfRelative(const wchar_t* path, std::size_t length) {
    auto [base, rest] = relativeBase(path, length);
    if (!base) return HeapArray<wchar_t>();
    const std::size_t baseLength = std::wcslen(base.get());
    HeapArray<wchar_t> joined = allocateArray<wchar_t>(baseLength + 1 + length - rest + 1);
    if (!joined) return joined;
    std::memcpy(joined.get(), base.get(), baseLength * sizeof(wchar_t));
    joined[baseLength] = L'\\';
    std::memcpy(joined.get() + baseLength + 1, path + rest, (length - rest) * sizeof(wchar_t));
    const std::size_t joinedLength = baseLength + 1 + length - rest;
    joined[joinedLength] = L'\0';
    if (!hasRootOfItsOwn(rootOf(joined.get(), joinedLength))) return HeapArray<wchar_t>();
    return buildLiteralForm(joined.get(), joinedLength);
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

bool lastNameIsDevice(const wchar_t* path, std::size_t length) {
    std::size_t last = length;
    while (last > 0 && !isSeparator(path[last - 1])) --last;
    if (last == 0 && length >= 2 && isDriveLetter(path[0]) && path[1] == L':') last = 2;
    return isReservedDeviceName(path + last, length - last);
}

bool isShellForm(const wchar_t* path, std::size_t length) {
    const PathForm form = pathFormOf(path, length);
    return form == PathForm::Drive || form == PathForm::Unc;
}

ShellForm buildShellForm(const wchar_t* path, std::size_t length) {
    ShellForm shell;
    if (!isShellForm(path, length) || ordinaryFormRewrites(path, length)) {
        shell.refused = true;
        return shell;
    }
    HeapArray<wchar_t> literal = buildLiteralForm(path, length);
    if (!literal) return shell;
    // \\?\C:\... becomes C:\..., \\?\UNC\server\... becomes \\server\...
    const bool unc = pathFormOf(path, length) == PathForm::Unc;
    if (unc) literal[6] = L'\\';
    const wchar_t* ordinary = literal.get() + (unc ? 6 : 4);
    const std::size_t ordinaryLength = std::wcslen(ordinary);
    // An 8.3 name may stand for a long name that the ordinary form rewrites.
    // (Wine's look-up overruns its stack on a path longer than MAX_PATH,
    // which the shell does not parse anyway.)
    const DWORD longLength = ordinaryLength < MAX_PATH ? GetLongPathNameW(ordinary, nullptr, 0) : 0;
    if (longLength > 0) {
        HeapArray<wchar_t> longForm = allocateArray<wchar_t>(longLength);
        if (!longForm) return shell;
        const DWORD written = GetLongPathNameW(ordinary, longForm.get(), longLength);
        if (written > 0 && written < longLength && ordinaryFormRewrites(longForm.get(), written)) {
            shell.refused = true;
            return shell;
        }
    }
    shell.path = allocateArray<wchar_t>(ordinaryLength + 1);
    if (shell.path) std::memcpy(shell.path.get(), ordinary, (ordinaryLength + 1) * sizeof(wchar_t));
    return shell;
}

bool hasDotName(const wchar_t* path, std::size_t length) {
    bool found = false;
    forEachName(path, length, 0, [&found](const wchar_t* name, std::size_t n) {
        found = isDot(name, n);
        return !found;
    });
    return found;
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

SystemForm systemFormOf(const wchar_t* path, std::size_t length) {
    const Root root = rootOf(path, length);
    switch (root.kind) {
    case Root::Kind::Relative: {
        // A path from the current drive's root (\name, /name) is put under
        // it here: Wine reads /name as a Unix path (Z:\name).
        const bool fromRoot = length > 0 && isSeparator(path[0]);
        const bool literal = fromRoot || ordinaryFormRewrites(path, length);
        return literal && !lastNameIsDevice(path, length) ? SystemForm::Literal : SystemForm::AsGiven;
    }
    case Root::Kind::Drive:
    case Root::Kind::Unc:
    case Root::Kind::Volume:
        if (root.prefix > 0) return isLiteralAlready(path, length, root) ? SystemForm::AsGiven : SystemForm::Literal;
        return length >= MAX_PATH || ordinaryFormRewrites(path, length) ? SystemForm::Literal : SystemForm::AsGiven;
    case Root::Kind::ServerOnly: return SystemForm::AsGiven;
    case Root::Kind::Device:
        return hasDotName(path + root.prefix, length - root.prefix) ? SystemForm::Refused : SystemForm::AsGiven;
    case Root::Kind::Invalid: return SystemForm::Refused;
    }
    return SystemForm::Refused;
}

bool needsLiteralForm(const wchar_t* path, std::size_t length) {
    return systemFormOf(path, length) == SystemForm::Literal;
}

HeapArray<wchar_t> buildLiteralForm(const wchar_t* path, std::size_t length) {
    const Root root = rootOf(path, length);
    if (root.kind == Root::Kind::Relative) return literalOfRelative(path, length);
    if (!hasRootOfItsOwn(root)) return HeapArray<wchar_t>();
    static const wchar_t kPrefix[] = L"\\\\?\\";
    static const wchar_t kUnc[] = L"UNC\\";
    HeapArray<wchar_t> out = allocateArray<wchar_t>(length + 16);
    if (!out) return out;
    std::size_t end = 0;
    auto append = [&out, &end](const wchar_t* text, std::size_t n) {
        std::memcpy(out.get() + end, text, n * sizeof(wchar_t));
        end += n;
    };
    append(kPrefix, 4);
    if (root.kind == Root::Kind::Unc) {
        append(kUnc, 4);
        append(path + root.first, root.firstEnd - root.first);
        out[end++] = L'\\';
        append(path + root.share, root.shareEnd - root.share);
    } else {
        append(path + root.first, root.firstEnd - root.first);
    }
    const std::size_t rootEnd = end;
    forEachName(path, length, root.names, [&](const wchar_t* name, std::size_t n) {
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
    // A drive's or volume's root is its folder only with the separator.
    const bool trailingSeparator = isSeparator(path[length - 1]);
    if ((root.kind != Root::Kind::Unc && end == rootEnd) || trailingSeparator) out[end++] = L'\\';
    out[end] = L'\0';
    return out;
}

}  // namespace vantrell
