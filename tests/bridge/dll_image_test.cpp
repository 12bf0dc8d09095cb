// The built DLL as a Windows loader and a JVM see it: its machine, what it
// imports and what it exports.
#include "support/dll_test.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <set>

using host::Library;
using testing::UnorderedElementsAreArray;

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isSystemDll(const std::string& name) {
    static const std::set<std::string> system = {
        "kernel32.dll", "advapi32.dll", "user32.dll", "gdi32.dll",  "shell32.dll",  "ole32.dll",
        "oleaut32.dll", "shlwapi.dll",  "msvcrt.dll", "ntdll.dll",  "comctl32.dll", "ucrtbase.dll",
        "uxtheme.dll",  "version.dll",  "ws2_32.dll", "bcrypt.dll", "secur32.dll",
    };
    std::string n = lower(name);
    return system.count(n) || n.rfind("api-ms-win-", 0) == 0;
}

}  // namespace

TEST(DllImage, IsBuiltForTheHostArchitecture) {
    HMODULE m = Library::shared().module();
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(m);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(m) + dos->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, sizeof(void*) == 4 ? IMAGE_FILE_MACHINE_I386 : IMAGE_FILE_MACHINE_AMD64);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL);
}

TEST(DllImage, ImportsOnlySystemDlls) {
    std::vector<std::string> modules = Library::shared().importedModules();
    ASSERT_FALSE(modules.empty());
    for (const std::string& m : modules) EXPECT_TRUE(isSystemDll(m)) << m << " is not part of Windows";
}

TEST(DllImage, ExportsExactlyTheNativesOfTheTable) {
    std::vector<std::string> expected;
    for (const host::NativeEntry& e : host::nativesTable())
        expected.push_back(sizeof(void*) == 4 ? host::jniDecoratedName(e) : host::jniShortName(e.jniClass, e.method));
    EXPECT_THAT(Library::shared().exportNames(), UnorderedElementsAreArray(expected));
}

TEST(DllImage, EveryNativeResolvesAsTheJvmLooksItUp) {
    HMODULE m = Library::shared().module();
    for (const host::NativeEntry& e : host::nativesTable()) {
        const std::string name =
            sizeof(void*) == 4 ? host::jniDecoratedName(e) : host::jniShortName(e.jniClass, e.method);
        EXPECT_NE(GetProcAddress(m, name.c_str()), nullptr) << name;
    }
    EXPECT_EQ(GetProcAddress(m, "_Java_com_vantrell_internal_io_BaseFileSystem_nInitStatic@8") != nullptr,
              sizeof(void*) == 4);
}
