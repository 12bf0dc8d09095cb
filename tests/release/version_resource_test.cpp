// The DLL's version resource as Windows reads it from the file (the file's
// properties, an installer): every string the release names, and the fixed
// part agreeing with them.
#include "support/dll_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>
#include <winver.h>

namespace {

std::wstring loadedDllPath() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetModuleFileNameW(host::Library::shared().module(), path.data(), MAX_PATH);
    path.resize(length);
    return path;
}

class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring path = loadedDllPath();
        DWORD unused = 0;
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), &unused);
        ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    }

    // The value at `subBlock`, or null when there is none.
    const void* query(const std::wstring& subBlock, UINT* length) {
        void* value = nullptr;
        return VerQueryValueW(block.data(), subBlock.c_str(), &value, length) ? value : nullptr;
    }

    // A string of the first language the resource lists.
    std::string text(const wchar_t* name) {
        UINT length = 0;
        auto translation = static_cast<const WORD*>(query(L"\\VarFileInfo\\Translation", &length));
        if (!translation || length < 2 * sizeof(WORD)) return "(no translation)";
        wchar_t path[64];
        swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], name);
        auto value = static_cast<const wchar_t*>(query(path, &length));
        return value ? testing_support::toUtf8(std::wstring(value, length > 0 ? length - 1 : 0)) : "(missing)";
    }

    std::vector<BYTE> block;
};

}  // namespace

TEST_F(VersionResource, NamesTheDllItsVersionAndItsMaker) {
    const std::string bits = sizeof(void*) == 4 ? "32-bit" : "64-bit";
    struct Row {
        const wchar_t* name;
        std::string expected;
    };
    const Row rows[] = {
        {L"FileVersion", VANTRELL_VERSION},
        {L"ProductVersion", VANTRELL_VERSION},
        {L"ProductName", "vantrell"},
        {L"OriginalFilename", "vantrell.dll"},
        {L"FileDescription", "vantrell file system natives for a " + bits + " JVM"},
        {L"CompanyName", VANTRELL_COMPANY},
        {L"LegalCopyright", VANTRELL_COPYRIGHT},
    };
    for (const Row& row : rows) EXPECT_EQ(text(row.name), row.expected) << testing_support::toUtf8(row.name);
}

TEST_F(VersionResource, FixedPartCarriesTheSameVersion) {
    UINT length = 0;
    auto fixed = static_cast<const VS_FIXEDFILEINFO*>(query(L"\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(VANTRELL_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "a release is no debug or pre-release build";
}
