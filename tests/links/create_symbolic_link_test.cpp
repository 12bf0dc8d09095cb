// nCreateSymbolicLink through the loaded DLL. Wine's CreateSymbolicLinkW
// reports success and creates nothing; the tests that look at what the
// library hands over put a stand-in for the system's GetProcAddress in its
// import table, which answers the look-up of CreateSymbolicLinkW with a
// recording stand-in of that function, or with nothing (a system without
// it). The library looks the function up once per GetProcAddress it
// imports, so each test puts in a stand-in of its own (standInLookUp<N>).
#include "support/dll_test.h"
#include "support/scratch_dir.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

using testing_support::DllTest;
using testing_support::expectedSystemMessage;
using testing_support::ScratchDir;
using testing_support::toUtf8;

namespace {

// ---- the stand-ins for the system ------------------------------------------

struct LinkCall {
    std::wstring link, target;
    DWORD flags = 0;
};
std::vector<LinkCall> linkCalls;
DWORD linkResult = 1;  // the full register: only its low byte is the BOOLEAN
DWORD linkError = ERROR_SUCCESS;

// Stands in for CreateSymbolicLinkW: records its arguments; its result is
// returned in a full register, of which the function's BOOLEAN is the low byte.
DWORD WINAPI standInCreateSymbolicLinkW(LPCWSTR link, LPCWSTR target, DWORD flags) {
    linkCalls.push_back({link, target, flags});
    SetLastError(linkError);
    return linkResult;
}

struct LookUp {
    bool present = true;
    int calls = 0;
    HMODULE module = nullptr;
};
LookUp lookUp;
decltype(&GetProcAddress) systemGetProcAddress = nullptr;

// Stands in for GetProcAddress: CreateSymbolicLinkW is the stand-in above,
// or missing; every other procedure is the system's. One function per N.
template <int N>
FARPROC WINAPI standInGetProcAddress(HMODULE module, LPCSTR name) {
    if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) == 0 || std::strcmp(name, "CreateSymbolicLinkW") != 0)
        return systemGetProcAddress(module, name);
    ++lookUp.calls;
    lookUp.module = module;
    if (!lookUp.present) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&standInCreateSymbolicLinkW));
}

decltype(&std::malloc) systemMalloc = nullptr;
std::size_t refusedSize = 0;
void* __cdecl refusingMalloc(std::size_t size) { return size == refusedSize ? nullptr : systemMalloc(size); }

class LinkCreation : public DllTest {
protected:
    host::NativeOf<natives::nCreateSymbolicLink> create = dll.native<natives::nCreateSymbolicLink>();
    ScratchDir scratch;

    void SetUp() override {
        DllTest::SetUp();
        linkCalls.clear();
        linkResult = 1;
        linkError = ERROR_SUCCESS;
        lookUp = LookUp{};
    }
    template <int N>
    host::ImportPatch standInLookUp(bool present) {
        lookUp.present = present;
        host::ImportPatch patch =
            dll.replaceImport("kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&standInGetProcAddress<N>));
        systemGetProcAddress = patch.original<decltype(&GetProcAddress)>();
        return patch;
    }
    host::Object* str(const std::wstring& s) { return vm.newString(toUtf8(s)); }
    // The module that holds the function the DLL imports as CreateFileW.
    HMODULE moduleOfImportedCreateFileW() {
        host::ImportPatch peek = dll.replaceImport("kernel32.dll", "CreateFileW", nullptr);
        void* createFile = peek.original<void*>();
        peek.restore();
        return testing_support::moduleHolding(createFile);
    }
};

}  // namespace

TEST_F(LinkCreation, WithTheSystemsOwnFunction) {
    initialise();
    // Wine's CreateSymbolicLinkW reports success and creates nothing: what
    // shows is that the look-up finds the system's function and calls it.
    const bool systemHasIt = GetProcAddress(moduleOfImportedCreateFileW(), "CreateSymbolicLinkW") != nullptr;
    create(str(scratch / L"link"), str(scratch / L"target"), false);
    if (systemHasIt)
        expectNothingPending();
    else
        expectThrown("java/lang/UnsupportedOperationException", "CreateSymbolicLink not supported");
}

TEST_F(LinkCreation, StandInSystemWithoutTheFunctionRefusesEveryCall) {
    REQUIRE_FRESH_PROCESS();
    host::ImportPatch system = standInLookUp<1>(false);
    // Before start-up the guard answers and nothing is looked up.
    create(str(scratch / L"link"), str(scratch / L"target"), false);
    expectThrown("java/lang/IllegalStateException", "Not initialized");
    EXPECT_EQ(lookUp.calls, 0);

    initialise();
    create(nullptr, nullptr, false);  // before the argument checks
    expectThrown("java/lang/UnsupportedOperationException", "CreateSymbolicLink not supported");
    create(str(scratch / L"link"), str(scratch / L"target"), true);
    expectThrown("java/lang/UnsupportedOperationException", "CreateSymbolicLink not supported");
    EXPECT_EQ(lookUp.calls, 1);  // a failed look-up is not retried
    EXPECT_EQ(lookUp.module, moduleOfImportedCreateFileW());
}

TEST_F(LinkCreation, StandInFunctionGetsThePathsAndTheDirectoryFlag) {
    host::ImportPatch system = standInLookUp<2>(true);
    initialise();

    const std::wstring link = scratch / L"link", folderLink = scratch / L"folder link";
    create(str(link), str(L"..\\relative\\target"), false);
    expectNothingPending();
    create(str(folderLink), str(L"C:\\absolute\\folder"), true);
    expectNothingPending();
    ASSERT_EQ(linkCalls.size(), 2u);
    EXPECT_EQ(linkCalls[0].link, link);
    EXPECT_EQ(linkCalls[0].target, L"..\\relative\\target");
    EXPECT_EQ(linkCalls[0].flags, 0u);
    EXPECT_EQ(linkCalls[1].link, folderLink);
    EXPECT_EQ(linkCalls[1].target, L"C:\\absolute\\folder");
    EXPECT_EQ(linkCalls[1].flags, 1u);  // SYMBOLIC_LINK_FLAG_DIRECTORY
    EXPECT_EQ(lookUp.calls, 1);
    EXPECT_EQ(lookUp.module, moduleOfImportedCreateFileW());
}

TEST_F(LinkCreation, StandInFunctionFailuresAndRefusedArguments) {
    host::ImportPatch system = standInLookUp<3>(true);
    initialise();

    // Only the low byte of the result counts: zero there is a failure.
    linkResult = 0xFFFFFF00;
    linkError = ERROR_PRIVILEGE_NOT_HELD;
    create(str(scratch / L"link"), str(scratch / L"target"), false);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_PRIVILEGE_NOT_HELD));
    linkResult = 0xFFFFFF01;
    create(str(scratch / L"link"), str(scratch / L"target"), false);
    expectNothingPending();
    linkCalls.clear();

    create(nullptr, nullptr, false);
    expectThrown("java/lang/NullPointerException", "path to link");
    create(str(scratch / L"link"), nullptr, false);
    expectThrown("java/lang/NullPointerException", "path to target");

    // Characters the VM cannot give: its own error stands, and what was fetched is released.
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        vm.faults.failCall(failAt, {"GetStringChars"});
        create(str(scratch / L"link"), str(scratch / L"target"), false);
        EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
        vm.clearPendingException();
    }
    host::ImportPatch heap = dll.replaceImport("msvcrt.dll", "malloc", reinterpret_cast<void*>(&refusingMalloc));
    systemMalloc = heap.original<decltype(&std::malloc)>();
    const std::wstring longTarget = scratch / std::wstring(300, L't');
    refusedSize = (longTarget.size() + 1) * sizeof(wchar_t);
    create(str(scratch / L"link"), str(longTarget), false);
    expectThrown("java/lang/OutOfMemoryError", "Cannot allocate path buffer");

    EXPECT_TRUE(linkCalls.empty());
    EXPECT_EQ(lookUp.calls, 1);
}

TEST_F(LinkCreation, EachLookUpFunctionIsAskedOnceAndAnotherIsAskedAgain) {
    initialise();
    const std::wstring link = scratch / L"link", target = scratch / L"target";
    {
        host::ImportPatch present = standInLookUp<4>(true);
        create(str(link), str(target), false);
        create(str(link), str(target), false);
        expectNothingPending();
        EXPECT_EQ(linkCalls.size(), 2u);
        EXPECT_EQ(lookUp.calls, 1);
    }
    // The system's own look-up again: Wine's function, which records nothing.
    create(str(link), str(target), false);
    vm.clearPendingException();
    EXPECT_EQ(linkCalls.size(), 2u);

    host::ImportPatch absent = standInLookUp<5>(false);
    create(str(link), str(target), false);
    expectThrown("java/lang/UnsupportedOperationException", "CreateSymbolicLink not supported");
    EXPECT_EQ(lookUp.calls, 2);
    EXPECT_EQ(linkCalls.size(), 2u);
}
