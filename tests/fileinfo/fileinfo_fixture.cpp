#include "fileinfo_fixture.h"

#include <cstdio>
#include <stdexcept>

namespace fileinfo_tests {

using testing_support::toUtf8;

WIN32_FILE_ATTRIBUTE_DATA systemAttributes(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        throw std::runtime_error("no attributes for " + toUtf8(path));
    return data;
}

jlong javaTime(const FILETIME& time) {
    const std::int64_t ticks =
        static_cast<std::int64_t>((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return ticks / 10000 - kEpochDeltaMs;
}

FILETIME fileTime(jlong javaTime) {
    const std::uint64_t ticks = static_cast<std::uint64_t>(javaTime + kEpochDeltaMs) * 10000u;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

void makeSizedFile(const std::wstring& path, std::int64_t size) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + toUtf8(path));
    DWORD ignored = 0;
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    const BOOL ok = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    if (!ok) throw std::runtime_error("cannot size " + toUtf8(path));
}

void setTimes(const std::wstring& path, const FILETIME* creation, const FILETIME* access, const FILETIME* write) {
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + toUtf8(path));
    const BOOL ok = SetFileTime(h, creation, access, write);
    CloseHandle(h);
    if (!ok) throw std::runtime_error("cannot set the times of " + toUtf8(path));
}

bool readOnlyFilesRefuseWriting(const testing_support::ScratchDir& dir) {
    const std::wstring probe = dir.writeFile(L"read-only-probe", "x");
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool refused = h == INVALID_HANDLE_VALUE;
    if (!refused) CloseHandle(h);
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(probe.c_str());
    return refused;
}

std::vector<std::string> FileInfoTest::names(host::Object* array) {
    std::vector<std::string> out;
    if (!array) return out;
    for (host::Object* e : array->elements) out.push_back(readRecord(e).name);
    return out;
}

std::vector<std::string> FileInfoTest::systemNames(const std::wstring& folder) {
    std::vector<std::string> out;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") out.push_back(toUtf8(name));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return out;
}

void FileInfoTest::makeFiles(const std::wstring& folder, int count, const std::wstring& prefix) {
    for (int i = 0; i < count; ++i) {
        wchar_t name[32];
        std::swprintf(name, 32, L"%ls%04d", prefix.c_str(), i);
        const std::wstring path = folder + L"\\" + name;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + toUtf8(path));
        CloseHandle(h);
    }
}

}  // namespace fileinfo_tests
