#include "paths.h"

#include <windows.h>

#include <vector>

namespace tool {

std::wstring windowsFormOfUnixPath(const std::string& unixPath) {
    using Convert = WCHAR*(CDECL*)(const char*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto convert = kernel ? reinterpret_cast<Convert>(
                                reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")))
                          : nullptr;
    if (!convert) return {};
    WCHAR* converted = convert(unixPath.c_str());
    if (!converted) return {};
    std::wstring out = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return out;
}

std::wstring fullPath(const std::wstring& typed) {
    if (!typed.empty() && typed[0] == L'/' && (typed.size() < 2 || typed[1] != L'/')) {
        std::string narrow;
        for (wchar_t c : typed) narrow += c < 0x80 ? static_cast<char>(c) : '?';
        if (narrow.find('?') == std::string::npos) {
            std::wstring converted = windowsFormOfUnixPath(narrow);
            if (!converted.empty()) return converted;
        }
    }
    DWORD n = GetFullPathNameW(typed.c_str(), 0, nullptr, nullptr);
    if (n == 0) return typed;
    std::vector<wchar_t> buffer(n + 1);
    n = GetFullPathNameW(typed.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    return n ? std::wstring(buffer.data(), n) : typed;
}

std::wstring baseName(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
    size_t start = path.find_last_of(L"\\/", end ? end - 1 : 0);
    start = start == std::wstring::npos || start >= end ? 0 : start + 1;
    return path.substr(start, end - start);
}

}  // namespace tool
