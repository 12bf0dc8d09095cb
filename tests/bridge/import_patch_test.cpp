// The loader's replacement of an import of the loaded DLL, on a harmless
// import: the one the library fetches system texts with.
#include "support/dll_test.h"

namespace {

DWORD WINAPI standInFormatMessageW(DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, va_list*) { return 0; }

}  // namespace

TEST(ImportPatch, ReplacesAnImportOfTheDllAndPutsItBack) {
    host::Library& dll = host::Library::shared();
    void* system = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "FormatMessageW"));
    void* const* slot = nullptr;
    {
        host::ImportPatch patch =
            dll.replaceImport("kernel32.DLL", "FormatMessageW", reinterpret_cast<void*>(&standInFormatMessageW));
        slot = patch.slot();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(*slot, reinterpret_cast<void*>(&standInFormatMessageW));
        EXPECT_EQ(patch.original<void*>(), system);
    }
    EXPECT_EQ(*slot, system);
}

TEST(ImportPatch, RefusesWhatTheDllDoesNotImport) {
    host::Library& dll = host::Library::shared();
    EXPECT_THROW(dll.replaceImport("kernel32.dll", "NoSuchFunctionAnywhere", nullptr), std::runtime_error);
    EXPECT_THROW(dll.replaceImport("nosuchmodule.dll", "FormatMessageW", nullptr), std::runtime_error);
}
