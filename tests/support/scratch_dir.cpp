#include "scratch_dir.h"

#include <windows.h>

#include <stdexcept>

namespace testing_support {

namespace {

// A new folder of a name no other test uses inside `parent` (which ends in
// a separator); empty when none can be made.
std::wstring makeOwnFolder(const std::wstring& parent) {
    static unsigned counter = 0;
    for (;;) {
        std::wstring candidate =
            parent + L"vantrell-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
}

std::wstring temporaryFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

}  // namespace

ScratchDir::ScratchDir() : path_(makeOwnFolder(temporaryFolder())) {
    if (path_.empty()) throw std::runtime_error("cannot make a scratch folder");
}

ScratchDir::ScratchDir(const std::wstring& parent) : path_(parent.empty() ? parent : makeOwnFolder(parent + L"\\")) {}

ScratchDir::~ScratchDir() {
    if (!path_.empty()) removeTree(path_);
}

std::wstring ScratchDir::writeFile(const std::wstring& name, const std::string& bytes) const {
    std::wstring full = *this / name;
    HANDLE h = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write a scratch file");
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return full;
}

std::wstring ScratchDir::makeDir(const std::wstring& name) const {
    std::wstring full = *this / name;
    CreateDirectoryW(full.c_str(), nullptr);
    return full;
}

void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = path + L"\\" + name;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

std::string readFile(const std::wstring& path, const std::string& ifUnreadable) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ifUnreadable;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

}  // namespace testing_support
