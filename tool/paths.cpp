#include "paths.h"

#include <windows.h>

#include <vector>

namespace tool {

std::wstring windowsFormOfUnixPath(const std::string& unixPath) {
    using Convert = WCHAR*(CDECL*)(const char*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto convert =
        kernel ? reinterpret_cast<Convert>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")))
               : nullptr;
    if (!convert) return {};
    WCHAR* converted = convert(unixPath.c_str());
    if (!converted) return {};
    std::wstring out = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return out;
}

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Win32's full-path form drops the dots and spaces that end a name
// ("victim." becomes "victim"), so a file of that name would be taken for
// another. Such names get this mark while the path is made full, and lose
// it after.
constexpr wchar_t kKeepMark = L'\uE000';

bool endsInDotOrSpace(const std::wstring& path, size_t start, size_t end) {
    const size_t length = end - start;
    if (length == 0 || (path[end - 1] != L'.' && path[end - 1] != L' ')) return false;
    return !(length == 1 && path[start] == L'.') && !(length == 2 && path[start] == L'.' && path[start + 1] == L'.');
}

// The path with the mark after every name that ends in a dot or a space;
// `marked` tells whether there was one.
std::wstring withKeepMarks(const std::wstring& path, bool& marked) {
    std::wstring out;
    marked = false;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i])) continue;
        out.append(path, start, i - start);
        if (endsInDotOrSpace(path, start, i)) {
            out += kKeepMark;
            marked = true;
        }
        if (i < path.size()) out += path[i];
        start = i + 1;
    }
    return out;
}

std::wstring win32FullPath(const std::wstring& typed) {
    DWORD n = GetFullPathNameW(typed.c_str(), 0, nullptr, nullptr);
    if (n == 0) return typed;
    std::vector<wchar_t> buffer(n + 1);
    n = GetFullPathNameW(typed.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    return n ? std::wstring(buffer.data(), n) : typed;
}

// The form in which the system takes a full path as written: the literal
// form ("\\?\") where a name ends in a dot or a space, which the ordinary
// form would drop.
std::wstring systemForm(const std::wstring& path) {
    const bool drive = path.size() >= 3 && path[1] == L':' && isSeparator(path[2]);
    const bool unc =
        path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] != L'?' && path[2] != L'.';
    if (!drive && !unc) return path;
    bool marked = false;
    withKeepMarks(path, marked);
    if (!marked) return path;
    std::wstring literal = drive ? L"\\\\?\\" + path : L"\\\\?\\UNC\\" + path.substr(2);
    for (wchar_t& c : literal)
        if (c == L'/') c = L'\\';
    return literal;
}

}  // namespace

std::wstring fullPath(const std::wstring& typed) {
    std::wstring path = typed;
    if (!path.empty() && path[0] == L'/' && (path.size() < 2 || path[1] != L'/')) {
        // The Unix form is converted up to the first name that ends in a dot
        // or a space; the rest is joined to it as typed.
        size_t convertedEnd = path.size();
        for (size_t start = 1, i = 1; i <= path.size(); ++i) {
            if (i < path.size() && !isSeparator(path[i])) continue;
            if (endsInDotOrSpace(path, start, i)) {
                convertedEnd = start;
                break;
            }
            start = i + 1;
        }
        std::string narrow;
        for (size_t i = 0; i < convertedEnd; ++i) narrow += path[i] < 0x80 ? static_cast<char>(path[i]) : '?';
        if (narrow.find('?') == std::string::npos) {
            std::wstring converted = windowsFormOfUnixPath(narrow);
            if (!converted.empty()) {
                if (convertedEnd == path.size()) return converted;
                path = converted + L"\\" + path.substr(convertedEnd);
            }
        }
    }
    if (path.find(kKeepMark) != std::wstring::npos) return win32FullPath(path);
    bool marked = false;
    std::wstring full = win32FullPath(withKeepMarks(path, marked));
    if (!marked) return full;
    std::wstring out;
    for (wchar_t c : full)
        if (c != kKeepMark) out += c;
    return out;
}

std::wstring baseName(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
    size_t start = path.find_last_of(L"\\/", end ? end - 1 : 0);
    start = start == std::wstring::npos || start >= end ? 0 : start + 1;
    return path.substr(start, end - start);
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(systemForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(systemForm(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool sizeOf(const std::wstring& path, uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(systemForm(path).c_str(), GetFileExInfoStandard, &data)) return false;
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring parentOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    if (slash == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, slash);
}

Identity identityOf(const std::wstring& path) {
    Identity id;
    HANDLE h = CreateFileW(systemForm(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return id;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info))
        id = {true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    CloseHandle(h);
    return id;
}

Identity volumeOf(const std::wstring& path) {
    const Identity id = identityOf(path);
    return id.known ? id : identityOf(parentOf(path));
}

bool sameVolume(const Identity& a, const Identity& b) { return a.known && b.known && a.volume == b.volume; }

}  // namespace tool
