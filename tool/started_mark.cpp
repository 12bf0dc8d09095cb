#include "started_mark.h"

#include <windows.h>

#include <string>

namespace tool {

bool announceCtrlCAnswered() {
    const wchar_t* const variable = L"WINE_RUN_STARTED_MARK";
    std::wstring path(GetEnvironmentVariableW(variable, nullptr, 0), L'\0');
    if (path.empty() || GetEnvironmentVariableW(variable, &path[0], static_cast<DWORD>(path.size())) + 1 != path.size())
        return false;
    // Not handed on to what the program starts.
    SetEnvironmentVariableW(variable, nullptr);
    HANDLE mark = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark != INVALID_HANDLE_VALUE) {
        CloseHandle(mark);
        return false;
    }
    return GetLastError() == ERROR_FILE_EXISTS && DeleteFileW(path.c_str());
}

}  // namespace tool
