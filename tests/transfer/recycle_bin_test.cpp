// Moving to the recycle bin under Wine, whose shell keeps it in
// $XDG_DATA_HOME/Trash (area.cmake gives the tests a data folder of their
// own; were it missing, Wine would delete the items for good).
#include "java_side.h"
#include "transfer_fixture.h"

#include <cstdlib>
#include <cwchar>
#include <vector>

using namespace transfer_test;

namespace {

// The recycle bin's folder of files, as a Windows path; empty when the
// tests run without their data folder or Wine cannot name it.
std::wstring trashFiles() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!data || !*data) return {};
    using ToDos = WCHAR*(CDECL*)(const char*);
    auto toDos = reinterpret_cast<ToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!toDos) return {};
    WCHAR* dos = toDos(data);
    if (!dos) return {};
    std::wstring path = std::wstring(dos) + L"\\Trash\\files";
    HeapFree(GetProcessHeap(), 0, dos);
    return path;
}

std::wstring uniqueName(const wchar_t* stem) {
    static unsigned counter = 0;
    return std::wstring(stem) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

class RecycleBin : public TransferTest {
protected:
    void SetUp() override {
        DllTest::SetUp();  // each test decides on start-up itself
        trash = trashFiles();
        if (trash.empty()) GTEST_SKIP() << "no recycle bin folder of the tests' own (XDG_DATA_HOME): run through ctest";
    }
    // Moves `name` from the scratch folder and checks it arrived.
    void expectTrashed(const std::wstring& name, const std::string& content) {
        const std::wstring path = scratch / name;
        EXPECT_EQ(moveToTrash(str(path)), JNI_TRUE);
        expectNothingPending();
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(readFile(trash + L"\\" + name), content);
    }
    std::wstring trash;
};

}  // namespace

TEST_F(RecycleBin, AFileGoesToTheRecycleBinAndLeavesItsPlace) {
    initialise();
    const std::wstring name = uniqueName(L"file");
    scratch.writeFile(name, "to be recycled");
    expectTrashed(name, "to be recycled");
}

TEST_F(RecycleBin, AFolderGoesWithEverythingInIt) {
    initialise();
    const std::wstring name = uniqueName(L"folder");
    scratch.makeDir(name);
    scratch.makeDir(name + L"\\inner");
    scratch.writeFile(name + L"\\inner\\leaf", "leaf");
    const std::wstring path = scratch / name;
    EXPECT_EQ(moveToTrash(str(path)), JNI_TRUE);
    expectNothingPending();
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(readFile(trash + L"\\" + name + L"\\inner\\leaf"), "leaf");
}

TEST_F(RecycleBin, WhatTheShellRefusesIsFalseWithoutAnException) {
    initialise();
    EXPECT_EQ(moveToTrash(str(scratch / L"missing")), JNI_FALSE);
    EXPECT_EQ(moveToTrash(str(scratch / L"missing-folder\\file")), JNI_FALSE);
    expectNothingPending();
}

// The shell would expand a wildcard and recycle, or delete for good, every
// match; no file name holds one, so such a path moves nothing.
TEST_F(RecycleBin, WildcardsMoveNothing) {
    initialise();
    const std::wstring folder = uniqueName(L"wild");
    scratch.makeDir(folder);
    const std::wstring a = scratch.writeFile(folder + L"\\a.txt", "a");
    const std::wstring b = scratch.writeFile(folder + L"\\b.txt", "b");
    for (const wchar_t* pattern : {L"*", L"*.txt", L"?.txt", L"a.tx?"}) {
        SCOPED_TRACE(testing_support::toUtf8(pattern));
        EXPECT_EQ(moveToTrash(str(scratch / (folder + L"\\" + pattern))), JNI_FALSE);
        expectNothingPending();
        EXPECT_TRUE(exists(a));
        EXPECT_TRUE(exists(b));
    }
    EXPECT_EQ(moveToTrash(str(a)), JNI_TRUE);  // the file named plainly goes
    EXPECT_FALSE(exists(a));
    EXPECT_TRUE(exists(b));
}

TEST_F(RecycleBin, ANullPathIsFalseAndRaisesNothing) {
    initialise();
    vm.resetStats();
    EXPECT_EQ(moveToTrash(nullptr), JNI_FALSE);
    expectNothingPending();
    EXPECT_EQ(vm.jniCalls("GetStringChars"), 0u);
}

TEST_F(RecycleBin, CharactersTheVmCannotDeliverAreFalseWithItsErrorPending) {
    initialise();
    const std::wstring name = uniqueName(L"kept");
    scratch.writeFile(name, "x");
    vm.faults.failCall(1, {"GetStringChars"});
    EXPECT_EQ(moveToTrash(str(scratch / name)), JNI_FALSE);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
    vm.clearPendingException();
    EXPECT_TRUE(exists(scratch / name));
}

TEST_F(RecycleBin, WorksBeforeStartUp) {
    REQUIRE_FRESH_PROCESS();
    const std::wstring name = uniqueName(L"early");
    scratch.writeFile(name, "early");
    expectTrashed(name, "early");
}

TEST_F(RecycleBin, WorksAfterAFailedStartUp) {
    REQUIRE_FRESH_PROCESS();
    vm.faults.missingClass = javaside::principal.className;
    dll.native<natives::nInitStatic>()();
    vm.clearPendingException();
    vm.faults = host::Faults{};
    const std::wstring name = uniqueName(L"late");
    scratch.writeFile(name, "late");
    expectTrashed(name, "late");
}

// What the shell is asked, seen through a stand-in for SHFileOperationW
// that records its request and answers as scripted.
namespace {

struct ShellRequest {
    host::Vm* vm = nullptr;
    int answer = 0;
    int calls = 0;
    HWND hwnd = reinterpret_cast<HWND>(1);
    UINT func = 0;
    FILEOP_FLAGS flags = 0;
    bool toIsNull = false, mappingsNull = false, titleNull = false;
    std::vector<wchar_t> from;  // up to and with the list's closing empty name
    uint64_t charactersReleasedBefore = 0;
};
ShellRequest shellRequest;

int WINAPI standInSHFileOperationW(LPSHFILEOPSTRUCTW op) {
    ShellRequest& r = shellRequest;
    ++r.calls;
    r.hwnd = op->hwnd;
    r.func = op->wFunc;
    r.flags = op->fFlags;
    r.toIsNull = op->pTo == nullptr;
    r.mappingsNull = op->hNameMappings == nullptr;
    r.titleNull = op->lpszProgressTitle == nullptr;
    const size_t first = std::wcslen(op->pFrom);
    r.from.assign(op->pFrom, op->pFrom + first + 2);
    r.charactersReleasedBefore = r.vm->jniCalls("ReleaseStringChars");
    return r.answer;
}

}  // namespace

TEST_F(RecycleBin, TheShellGetsOneNameInListFormAndTheSilentUndoableDelete) {
    initialise();
    host::ImportPatch patch =
        dll.replaceImport("SHELL32.dll", "SHFileOperationW", reinterpret_cast<void*>(&standInSHFileOperationW));
    // The VM's characters are not followed by a zero: the list must end where the string does.
    const std::wstring path = scratch / L"n\u00e4me with \u03a9";
    for (int answer : {0, 2, 0x7C, 0x402}) {
        SCOPED_TRACE(answer);
        shellRequest = ShellRequest{};
        shellRequest.vm = &vm;
        shellRequest.answer = answer;
        vm.resetStats();
        EXPECT_EQ(moveToTrash(str(path)), answer == 0 ? JNI_TRUE : JNI_FALSE);
        expectNothingPending();
        EXPECT_EQ(shellRequest.calls, 1);
        EXPECT_EQ(shellRequest.hwnd, nullptr);
        EXPECT_EQ(shellRequest.func, static_cast<UINT>(FO_DELETE));
        EXPECT_EQ(shellRequest.flags, 0x654);
        EXPECT_TRUE(shellRequest.toIsNull);
        EXPECT_TRUE(shellRequest.mappingsNull);
        EXPECT_TRUE(shellRequest.titleNull);
        std::vector<wchar_t> expected(path.begin(), path.end());
        expected.push_back(L'\0');
        expected.push_back(L'\0');
        EXPECT_EQ(shellRequest.from, expected);
        EXPECT_EQ(shellRequest.charactersReleasedBefore, 1u) << "the characters are released before the shell runs";
    }
}
