// The change notification natives through the loaded DLL, on real folders
// (Wine watches them with inotify). None of them needs start-up: no test
// here calls nInitStatic.
#include "support/dll_test.h"
#include "support/scratch_dir.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using testing_support::DllTest;
using testing_support::expectedSystemMessage;
using testing_support::ScratchDir;
using testing_support::toUtf8;

namespace {

constexpr jint kFileName = FILE_NOTIFY_CHANGE_FILE_NAME;
constexpr jint kTimeout = 258;       // WAIT_TIMEOUT
constexpr jint kLongEnough = 10000;  // ms: a change arrives well before this

// Passes FindFirstChangeNotificationW through to the system, recording what
// the library asked for.
struct FindFirstCall {
    std::wstring path;
    BOOL subtree = -1;
    DWORD filter = 0;
    HANDLE handle = nullptr;
};
FindFirstCall asked;
decltype(&FindFirstChangeNotificationW) systemFindFirst = nullptr;

HANDLE WINAPI recordingFindFirstChangeNotificationW(LPCWSTR path, BOOL subtree, DWORD filter) {
    asked.path = path;
    asked.subtree = subtree;
    asked.filter = filter;
    asked.handle = systemFindFirst(path, subtree, filter);
    return asked.handle;
}

HANDLE handleOfLong(jlong value) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value)); }

class ChangeNotification : public DllTest {
protected:
    host::NativeOf<natives::nFindFirstChangeNotification> first = dll.native<natives::nFindFirstChangeNotification>();
    host::NativeOf<natives::nFindNextChangeNotification> next = dll.native<natives::nFindNextChangeNotification>();
    host::NativeOf<natives::nFindCloseChangeNotification> close = dll.native<natives::nFindCloseChangeNotification>();
    host::NativeOf<natives::nWaitForMultipleObjects> waitNative = dll.native<natives::nWaitForMultipleObjects>();
    ScratchDir scratch;
    std::vector<jlong> opened;

    void TearDown() override {
        for (jlong h : opened) close(h);
        DllTest::TearDown();
    }
    jlong watch(const std::wstring& folder, bool subtree = false, jint filter = kFileName) {
        jlong h = first(vm.newString(toUtf8(folder)), subtree, filter);
        if (h != -1) opened.push_back(h);
        return h;
    }
    jint wait(const std::vector<jlong>& handles, bool all, jint timeout) {
        return waitNative(vm.newLongArray(handles), all, timeout);
    }
};

}  // namespace

TEST_F(ChangeNotification, WorksBeforeStartUp) {
    REQUIRE_FRESH_PROCESS();
    const jlong h = watch(scratch.makeDir(L"a"));
    ASSERT_NE(h, -1);
    expectNothingPending();
    EXPECT_EQ(wait({h}, false, 0), kTimeout);
    scratch.writeFile(L"a\\new", "x");
    EXPECT_EQ(wait({h}, false, kLongEnough), 0);
    EXPECT_EQ(next(h), JNI_TRUE);
    EXPECT_EQ(close(h), JNI_TRUE);
    opened.clear();
    EXPECT_EQ(next(h), JNI_FALSE);  // the failure path raises before start-up too
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_INVALID_HANDLE));
    expectNothingPending();
}

TEST_F(ChangeNotification, SecondOfTwoFoldersSignalsUntilReArmed) {
    const std::wstring a = scratch.makeDir(L"a"), b = scratch.makeDir(L"b");
    const jlong ha = watch(a), hb = watch(b);
    ASSERT_NE(ha, -1);
    ASSERT_NE(hb, -1);
    EXPECT_EQ(ha, static_cast<jlong>(static_cast<std::int32_t>(ha)));  // sign-extended 32-bit value

    EXPECT_EQ(wait({ha, hb}, false, 0), kTimeout);  // at once, nothing changed
    scratch.writeFile(L"b\\one", "1");
    EXPECT_EQ(wait({ha, hb}, false, kLongEnough), 1);
    EXPECT_EQ(wait({ha, hb}, false, 0), 1);  // stays signalled

    EXPECT_EQ(next(hb), JNI_TRUE);
    EXPECT_EQ(wait({ha, hb}, false, 0), kTimeout);
    scratch.writeFile(L"b\\two", "2");
    EXPECT_EQ(wait({ha, hb}, false, kLongEnough), 1);

    // Waiting for all: only once the first folder changes too.
    EXPECT_EQ(wait({ha, hb}, true, 0), kTimeout);
    scratch.writeFile(L"a\\three", "3");
    EXPECT_EQ(wait({ha, hb}, true, kLongEnough), 0);
    expectNothingPending();
}

// A folder whose name ends in a dot beside the one without it, and a
// folder whose path is longer than 260 characters: each watch sees its own
// folder's change only.
TEST_F(ChangeNotification, FoldersTheOrdinaryFormCannotNameAreWatched) {
    const std::wstring literal = L"\\\\?\\";
    const std::wstring dotted = scratch / L"dir.";
    const std::wstring plain = scratch.makeDir(L"dir");
    const std::wstring deep = scratch / (std::wstring(130, L'd') + L"\\" + std::wstring(130, L'e'));
    ASSERT_TRUE(CreateDirectoryW((literal + dotted).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((literal + deep.substr(0, deep.rfind(L'\\'))).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((literal + deep).c_str(), nullptr));
    ASSERT_GT(deep.size(), size_t(MAX_PATH));
    const jlong hDotted = watch(dotted), hPlain = watch(plain), hDeep = watch(deep);
    expectNothingPending();
    ASSERT_NE(hDotted, -1);
    ASSERT_NE(hPlain, -1);
    ASSERT_NE(hDeep, -1);
    CloseHandle(CreateFileW((literal + dotted + L"\\new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    EXPECT_EQ(wait({hDotted}, false, kLongEnough), 0);
    EXPECT_EQ(wait({hPlain, hDeep}, false, 0), kTimeout);
    CloseHandle(CreateFileW((literal + deep + L"\\new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    EXPECT_EQ(wait({hDeep}, false, kLongEnough), 0);
    EXPECT_EQ(wait({hPlain}, false, 0), kTimeout);
    DeleteFileW((literal + dotted + L"\\new").c_str());
    DeleteFileW((literal + deep + L"\\new").c_str());
    RemoveDirectoryW((literal + deep).c_str());
    RemoveDirectoryW((literal + deep.substr(0, deep.rfind(L'\\'))).c_str());
    RemoveDirectoryW((literal + dotted).c_str());
}

// Wine does not signal changes below the watched folder itself, so what
// the system is asked for is recorded by a stand-in that passes the call on.
TEST_F(ChangeNotification, SubtreeFlagAndFilterReachTheSystem) {
    host::ImportPatch system = dll.replaceImport("kernel32.dll", "FindFirstChangeNotificationW",
                                                 reinterpret_cast<void*>(&recordingFindFirstChangeNotificationW));
    systemFindFirst = system.original<decltype(&FindFirstChangeNotificationW)>();
    const std::wstring top = scratch.makeDir(L"top");
    const jlong deep = watch(top, true, FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    ASSERT_NE(deep, -1);
    EXPECT_EQ(asked.path, top);
    EXPECT_EQ(asked.subtree, TRUE);
    EXPECT_EQ(asked.filter, static_cast<DWORD>(FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE));
    EXPECT_EQ(handleOfLong(deep), asked.handle);
    const jlong names = watch(top, false, kFileName);
    EXPECT_EQ(asked.subtree, FALSE);
    EXPECT_EQ(asked.filter, static_cast<DWORD>(kFileName));

    // The filter decides what signals, here with Wine's own watches.
    const jlong folders = watch(top, false, FILE_NOTIFY_CHANGE_DIR_NAME);
    scratch.writeFile(L"top\\file", "x");
    EXPECT_EQ(wait({names}, false, kLongEnough), 0);
    EXPECT_EQ(wait({folders}, false, 0), kTimeout);
}

TEST_F(ChangeNotification, InfiniteTimeoutWaitsForTheChange) {
    const jlong h = watch(scratch.makeDir(L"a"));
    std::thread writer([&] {
        Sleep(200);
        scratch.writeFile(L"a\\late", "x");
    });
    EXPECT_EQ(wait({h}, false, -1), 0);
    writer.join();
}

// 32-bit: only the low half of the long is the handle. 64-bit: the whole long
// is, so the same bits with a high half are no handle and the real one stays open.
TEST_F(ChangeNotification, TheHandleIsThePointerWidthPartOfTheLong) {
    const jlong h = watch(scratch.makeDir(L"a"));
    const jlong noisy = static_cast<jlong>(0x5A5A5A5A00000000ULL | static_cast<std::uint32_t>(h));
    scratch.writeFile(L"a\\new", "x");
    if (sizeof(void*) == 4) {
        EXPECT_EQ(wait({noisy}, false, kLongEnough), 0);
        EXPECT_EQ(next(noisy), JNI_TRUE);
        EXPECT_EQ(close(noisy), JNI_TRUE);
        opened.clear();
    } else {
        EXPECT_EQ(wait({noisy}, false, kLongEnough), -1);
        expectThrown("java/io/IOException", expectedSystemMessage(ERROR_INVALID_HANDLE));
        EXPECT_EQ(next(noisy), JNI_FALSE);
        expectThrown("java/io/IOException", expectedSystemMessage(ERROR_INVALID_HANDLE));
        EXPECT_EQ(close(noisy), JNI_FALSE);
        EXPECT_EQ(wait({h}, false, kLongEnough), 0);
        EXPECT_EQ(next(h), JNI_TRUE);
    }
    expectNothingPending();
}

TEST_F(ChangeNotification, RefusedWatchesGiveTheSystemsTextAndMinusOne) {
    struct Case {
        std::wstring path;
        DWORD error;
    } cases[] = {
        {scratch / L"missing", ERROR_FILE_NOT_FOUND},
        {scratch.writeFile(L"file", "x"), ERROR_DIRECTORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.path));
        EXPECT_EQ(watch(c.path), -1);
        expectThrown("java/io/IOException", expectedSystemMessage(static_cast<long>(c.error)));
    }
    EXPECT_EQ(first(nullptr, false, kFileName), -1);
    expectThrown("java/lang/IllegalArgumentException", "Invalid input path");
    vm.faults.failCall(1, {"GetStringChars"});
    EXPECT_EQ(watch(scratch.makeDir(L"a")), -1);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");  // the VM's own stands
    vm.clearPendingException();
}

TEST_F(ChangeNotification, InvalidHandles) {
    EXPECT_EQ(next(0), JNI_FALSE);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_INVALID_HANDLE));
    EXPECT_EQ(close(0), JNI_FALSE);
    expectNothingPending();

    const jlong h = watch(scratch.makeDir(L"a"));
    EXPECT_EQ(wait({h, 0}, false, 0), -1);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_INVALID_HANDLE));
}

TEST_F(ChangeNotification, CountsTheSystemRefusesAndUnreadableArrays) {
    const jlong h = watch(scratch.makeDir(L"a"));
    EXPECT_EQ(wait(std::vector<jlong>(64, h), false, 0), kTimeout);  // the most the system takes
    for (std::size_t count : {std::size_t(0), std::size_t(65), std::size_t(1000)}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(wait(std::vector<jlong>(count, h), false, 0), -1);
        expectThrown("java/io/IOException", expectedSystemMessage(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(waitNative(nullptr, false, 0), -1);
    expectThrown("java/lang/NullPointerException", "handles");
    vm.faults.failCall(1, {"GetLongArrayElements"}, true);
    EXPECT_EQ(wait({h}, false, 0), -1);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");  // the VM's own stands
    vm.clearPendingException();
}
