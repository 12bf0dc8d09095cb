/*
 * Completes typed paths, cuts paths into their parts and asks the system about the entries they
 * name. fullPath() needs only the text and the current folders; the looks at files send their path
 * through systemForm() first. refusalOf() builds on the splitting in namesOf() and baseName() and
 * on the folder listing in caseVariants(). Nothing is cached, so an answer holds only for the
 * moment of the call.
 */
#include "paths.h"

#include "session.h"
#include "text.h"

#include "bridge/path_form.h"

#include <windows.h>

#include <cwchar>

namespace tool {

namespace {

using vantrell::PathForm;

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring currentFolder() {
    // The first call returns the size with the terminating null, the second the length without it:
    // 8 and then 7 for "C:\work". The resize below drops the extra place.
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(n, L'\0');
    n = GetCurrentDirectoryW(n, folder.data());
    folder.resize(n);
    return folder;
}

// The folder the system keeps for a drive ("C:" -> "C:\work").
std::wstring driveFolder(const std::wstring& drive) {
    DWORD n = GetFullPathNameW(drive.c_str(), 0, nullptr, nullptr);
    std::wstring folder(n, L'\0');
    n = GetFullPathNameW(drive.c_str(), n, folder.data(), nullptr);
    folder.resize(n);
    // A failed lookup returns 0 and leaves the folder empty; the drive's root then stands in for
    // it.
    return folder.empty() ? drive + L"\\" : folder;
}

// "C:" of "C:\work", "\\server\share" of "\\server\share\work".
std::wstring rootOf(const std::wstring& folder) {
    if (vantrell::pathFormOf(folder.c_str(), folder.size()) != PathForm::Unc) return folder.substr(0, 2);
    // The count starts behind the leading "\\". In "\\server\share\work" the separators at 8 and
    // 14 are found, and the first 14 characters are the root; with no second separator the whole
    // folder is.
    size_t separators = 0, i = 2;
    for (; i < folder.size(); ++i)
        if (isSeparator(folder[i]) && ++separators == 2) break;
    return folder.substr(0, i);
}

// The folder and the name, with the name's separators as the folder's.
std::wstring joined(std::wstring folder, std::wstring name) {
    while (!folder.empty() && isSeparator(folder.back())) folder.pop_back();
    for (wchar_t& c : name)
        if (c == L'/') c = L'\\';
    // The folder has lost its trailing separators, so "C:\" and "a.txt" give "C:\a.txt" with a
    // single one. An empty name leaves a separator at the end: a typed "\" becomes "C:\".
    return folder + L"\\" + name;
}

bool attributesOf(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return GetFileAttributesExW(systemForm(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

// A Linux file system keeps at most this many bytes (of UTF-8) in a name.
constexpr size_t kLinuxNameBytes = 255;

}  // namespace

std::wstring fullPath(const std::wstring& typed) {
    if (typed.empty() || vantrell::pathFormOf(typed.c_str(), typed.size()) != PathForm::Relative) return typed;
    // Must come before the current folder is used: "C:a.txt" is relative to the folder of its own
    // drive, which may not be the current one. With "C:\work" there, it becomes "C:\work\a.txt".
    if (typed.size() >= 2 && isDriveLetter(typed[0]) && typed[1] == L':')
        return joined(driveFolder(typed.substr(0, 2)), typed.substr(2));
    std::wstring folder = currentFolder();
    // Joined like a name, this would give "C:\work\." instead of the folder.
    if (typed == L".") return folder;
    if (!isSeparator(typed[0])) return joined(folder, typed);
    size_t start = 0;
    while (start < typed.size() && isSeparator(typed[start])) ++start;
    // In "C:\work" a typed "\a.txt" is joined to "C:" alone; on a share the root is
    // "\\server\share".
    return joined(rootOf(folder), typed.substr(start));
}

std::wstring systemForm(const std::wstring& path) {
    if (!vantrell::needsLiteralForm(path.c_str(), path.size())) return path;
    const vantrell::HeapArray<wchar_t> literal = vantrell::buildLiteralForm(path.c_str(), path.size());
    // When no literal form can be built the path goes on unchanged; the caller is not told.
    return literal ? std::wstring(literal.get()) : path;
}

std::wstring baseName(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1])) --end;
    // For "C:\a\b.txt\" end is 10, the separator is found at 4 and the name starts at 5: "b.txt".
    size_t start = path.find_last_of(L"\\/", end ? end - 1 : 0);
    start = start == std::wstring::npos || start >= end ? 0 : start + 1;
    // Without a separator the drive is still no part of the name: "C:a.txt" gives "a.txt", and
    // "C:\" gives an empty name, which caseVariants() and existsExactly() test for.
    if (start == 0 && end >= 2 && path[1] == L':') start = 2;
    return path.substr(start, end - start);
}

std::wstring parentOf(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1])) --end;
    if (end == 2 && path[1] == L':') return path.substr(0, 2) + L"\\";  // a drive's root is its own
    const size_t slash = path.find_last_of(L"\\/", end ? end - 1 : 0);
    if (slash == std::wstring::npos) return L".";
    // Keeps the separator: "C:" alone would mean the current folder of that drive, not its root.
    if (slash == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, slash);
}

bool exists(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return attributesOf(path, data);
}

bool isFolder(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return attributesOf(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool sizeOf(const std::wstring& path, uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!attributesOf(path, data)) return false;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 make 4294967301.
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool allocatedSizeOf(const std::wstring& path, uint64_t& size) {
    // Access 0 asks for metadata only, so another program's exclusive hold on the content does not
    // get in the way. Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, and the result
    // is false.
    HANDLE h = CreateFileW(systemForm(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILE_STANDARD_INFO info;
    const bool ok = GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info);
    CloseHandle(h);
    if (ok) size = static_cast<uint64_t>(info.AllocationSize.QuadPart);
    return ok;
}

std::vector<std::wstring> caseVariants(const std::wstring& path) {
    std::vector<std::wstring> names;
    const std::wstring name = baseName(path);
    if (name.empty() || name == L"." || name == L"..") return names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(systemForm(joined(parentOf(path), L"*")).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // An entry that equals the name exactly is listed too; existsExactly() and refusalOf()
        // rely on that.
        if (sameIgnoringCase(data.cFileName, name)) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

bool existsExactly(const std::wstring& path) {
    const std::wstring name = baseName(path);
    // A root and the dot names have no stored name to compare, so plain existence decides.
    if (name.empty() || name == L"." || name == L"..") return exists(path);
    for (const std::wstring& stored : caseVariants(path))
        if (stored == name) return true;
    return false;
}

std::vector<std::wstring> namesOf(const std::wstring& path) {
    std::vector<std::wstring> names;
    size_t start = 0;
    // For "\\?\C:\a\b" start moves to 4 and then, past the drive, to 6; the loop yields "a" and
    // "b".
    if (path.compare(0, 4, L"\\\\?\\") == 0) start = 4;
    if (path.size() >= start + 2 && path[start + 1] == L':') start += 2;
    if (start == 0 && vantrell::pathFormOf(path.c_str(), path.size()) == PathForm::Unc) start = rootOf(path).size();
    // i runs one past the last character, so that a name with no separator after it is stored as
    // well.
    for (size_t i = start; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i])) continue;
        if (i > start) names.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    return names;
}

bool holdsForbiddenCharacter(const std::wstring& name) {
    for (const wchar_t c : name)
        if (c < 0x20 || std::wcschr(L"*?\"<>|", c)) return true;
    return false;
}

std::string refusalOf(const std::wstring& path, bool changing, const std::wstring& renamedFrom) {
    const std::vector<std::wstring> names = namesOf(path);
    for (const std::wstring& name : names) {
        // The "?" of //?/..., the "??" of \??\... belong to the prefix.
        if (&name == &names.front() && (name == L"?" || name == L"??")) continue;
        if (holdsForbiddenCharacter(name))
            return utf8(path) + ": the name " + printable(utf8(name)) +
                   " holds a character that Windows allows in no name: Windows programs cannot open it";
    }
    if (underWine()) {
        for (const std::wstring& name : names) {
            // The limit counts bytes, not characters: 128 letters of two bytes each make 256 and
            // are refused, 127 make 254 and pass.
            const size_t bytes = utf8(name).size();
            if (bytes <= kLinuxNameBytes) continue;
            const std::string which = &name == &names.back() ? "its name" : "the name " + utf8(name) + " in it";
            return utf8(path) + ": " + which +
                   format(
                       " has %zu bytes in UTF-8, and the Linux file system under Wine keeps at most %zu in a name: "
                       "Wine would cut it short, to another name",
                       bytes, kLinuxNameBytes);
        }
    }
    // The letter-case checks, which list the whole folder, are for changing commands only.
    if (!changing) return {};
    const std::vector<std::wstring> variants = caseVariants(path);
    // One entry that differs from the typed name is a case variant of it. The exception compares
    // whole paths, so renamedFrom must be written in the same form as path.
    if (variants.size() == 1 && variants.front() != baseName(path) &&
        !(!renamedFrom.empty() && sameIgnoringCase(renamedFrom, path)))
        return utf8(path) + ": the folder holds " + printable(utf8(variants.front())) +
               ", whose name differs in letter case only, which Windows takes for the same name: the system would act "
               "on it";
    // With two or more the path is refused even when one of them matches exactly.
    if (variants.size() < 2) return {};
    std::string listed;
    for (const std::wstring& v : variants) listed += (listed.empty() ? "" : ", ") + utf8(v);
    return utf8(path) + ": the folder holds names that differ in letter case only (" + listed +
           "), which Windows cannot tell apart: the system could act on either";
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

Identity identityOf(const std::wstring& path) {
    Identity id;
    // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too, which volumeOf() needs on its way up.
    HANDLE h = CreateFileW(systemForm(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // An identity that stays unknown equals nothing, not even another unknown one.
    if (h == INVALID_HANDLE_VALUE) return id;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info))
        id = {true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    CloseHandle(h);
    return id;
}

Identity volumeOf(const std::wstring& path) {
    std::wstring at = path;
    // For "C:\a\new\x" with only "C:\a" there, the third try succeeds. The climb stops at a
    // drive's root, which is its own parent, or when only "." is left.
    for (;;) {
        const Identity id = identityOf(at);
        const std::wstring up = parentOf(at);
        if (id.known || up == at || up == L".") return id;
        at = up;
    }
}

bool sameVolume(const Identity& a, const Identity& b) { return a.known && b.known && a.volume == b.volume; }

}  // namespace tool
