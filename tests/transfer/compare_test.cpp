// Byte-by-byte comparison of real files: results, the passes the monitor
// sees, failures, and what is released on every path.
#include "transfer_fixture.h"

#include "app_classes.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace transfer_test;

namespace {

class Compare : public TransferTest {
protected:
    int questions = 0;
    // Answers isCanceled() with `cancelAt` true on that question (1-based).
    host::Object* monitor(int cancelAt = 0) {
        return host::newProgressMonitor(vm, [this, cancelAt] { return ++questions == cancelAt; });
    }
    jboolean run(const std::wstring& a, const std::wstring& b, host::Object* m) { return compare(str(a), str(b), m); }
};

struct ContentCase {
    const char* name;
    std::string first;
    std::string second;
    bool same;
    int questions;  // isCanceled() calls with a monitor
};

std::string withByteChanged(std::string s, size_t at) {
    s[at] = static_cast<char>(s[at] ^ 0x5A);
    return s;
}

const std::string kChunk = patternBytes(65536);
const std::string kLong = patternBytes(200000);  // three full chunks and 3,392 bytes

const ContentCase kContentCases[] = {
    {"two empty files", "", "", true, 1},
    {"one full chunk each, then a pass of 0 bytes", kChunk, kChunk, true, 2},
    {"second one byte longer", kChunk, kChunk + "x", false, 1},
    {"first one byte longer", kChunk + "x", kChunk, false, 1},
    {"equal length, first byte differs", kChunk, withByteChanged(kChunk, 0), false, 1},
    {"equal length, last byte of the last chunk differs", kLong, withByteChanged(kLong, kLong.size() - 1), false, 4},
    {"several chunks, identical", kLong, kLong, true, 4},
    {"empty against one byte", "", "x", false, 0},
};

}  // namespace

TEST_F(Compare, ResultsAndMonitorQuestionsFollowThePasses) {
    for (const ContentCase& c : kContentCases) {
        SCOPED_TRACE(c.name);
        const std::wstring a = scratch.writeFile(L"a", c.first);
        const std::wstring b = scratch.writeFile(L"b", c.second);
        questions = 0;
        EXPECT_EQ(run(a, b, monitor()), c.same ? JNI_TRUE : JNI_FALSE);
        EXPECT_EQ(questions, c.questions);
        expectNothingPending();
        EXPECT_EQ(run(a, b, nullptr), c.same ? JNI_TRUE : JNI_FALSE);
        expectNothingPending();
    }
}

TEST_F(Compare, SamePathTwiceIsTheSame) {
    const std::wstring a = scratch.writeFile(L"a", kLong);
    EXPECT_EQ(run(a, a, nullptr), JNI_TRUE);
    expectNothingPending();
}

TEST_F(Compare, CancellationReturnsFalseWithoutAnException) {
    const std::wstring a = scratch.writeFile(L"a", kLong);
    const std::wstring b = scratch.writeFile(L"b", kLong);
    for (int cancelAt : {1, 3}) {
        SCOPED_TRACE(cancelAt);
        questions = 0;
        EXPECT_EQ(run(a, b, monitor(cancelAt)), JNI_FALSE);
        EXPECT_EQ(questions, cancelAt);
        expectNothingPending();
    }
}

TEST_F(Compare, AMonitorThatRaisesStopsAtOnceWithItsException) {
    const std::wstring a = scratch.writeFile(L"a", kLong);
    const std::wstring b = scratch.writeFile(L"b", kLong);
    host::Object* raising = host::newProgressMonitor(vm, [this] {
        ++questions;
        vm.throwNew("java/lang/IllegalStateException", "monitor broke");
        return false;
    });
    EXPECT_EQ(run(a, b, raising), JNI_FALSE);
    EXPECT_EQ(questions, 1);
    expectThrown("java/lang/IllegalStateException", "monitor broke");
}

TEST_F(Compare, FilesThatCannotBeOpenedAreNamedAndNothingStaysOpen) {
    const std::wstring file = scratch.writeFile(L"file", "content");
    const std::wstring folder = scratch.makeDir(L"folder");
    const std::wstring missing = scratch / L"missing";
    struct Case {
        std::wstring first, second;
        const char* message;
    } cases[] = {
        {missing, file, "Cannot open file 1"},
        {folder, file, "Cannot open file 1"},
        {file, missing, "Cannot open file 2"},
        {file, folder, "Cannot open file 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + (" " + testing_support::toUtf8(c.first + L" " + c.second)));
        EXPECT_EQ(run(c.first, c.second, monitor()), JNI_FALSE);
        expectThrown("java/io/IOException", c.message);
        // An open without any sharing succeeds only once every file is closed.
        HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << "the comparison left the file open";
        CloseHandle(h);
    }
}

TEST_F(Compare, AFileHeldWithoutSharingCannotBeOpened) {
    const std::wstring a = scratch.writeFile(L"a", "same");
    const std::wstring b = scratch.writeFile(L"b", "same");
    HANDLE held = CreateFileW(b.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(run(a, b, nullptr), JNI_FALSE);
    expectThrown("java/io/IOException", "Cannot open file 2");
    CloseHandle(held);
}

TEST_F(Compare, NullPathsAreNamedFirstOneFirst) {
    const std::wstring a = scratch.writeFile(L"a", "x");
    vm.resetStats();
    EXPECT_EQ(compare(nullptr, nullptr, nullptr), JNI_FALSE);
    expectThrown("java/lang/NullPointerException", "file1");
    EXPECT_EQ(compare(nullptr, str(a), nullptr), JNI_FALSE);
    expectThrown("java/lang/NullPointerException", "file1");
    EXPECT_EQ(compare(str(a), nullptr, nullptr), JNI_FALSE);
    expectThrown("java/lang/NullPointerException", "file2");
    EXPECT_EQ(vm.jniCalls("GetStringChars"), 0u);
}

TEST_F(Compare, CharactersTheVmCannotDeliverLeaveItsErrorPending) {
    const std::wstring a = scratch.writeFile(L"a", "x");
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        vm.faults.failCall(failAt, {"GetStringChars"});
        EXPECT_EQ(run(a, a, monitor()), JNI_FALSE);
        // The VM's own error is the first failure; the library raises nothing over it.
        EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
        vm.clearPendingException();
    }
}

// Read errors and the order of release, seen through the file functions
// of the DLL's import table.
namespace {

using OpenFn = decltype(&CreateFileW);
using ReadFn = decltype(&ReadFile);
using CloseFn = decltype(&CloseHandle);

struct FileLog {
    OpenFn open = nullptr;
    ReadFn read = nullptr;
    CloseFn close = nullptr;
    host::Vm* vm = nullptr;
    int failingRead = 0;  // 1-based; 0: none
    int reads = 0;
    std::vector<HANDLE> opened;
    std::vector<HANDLE> closed;
    bool charactersHeldAtEveryClose = true;
};
FileLog fileLog;

HANDLE WINAPI loggedOpen(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE templateFile) {
    HANDLE h = fileLog.open(path, access, share, security, disposition, flags, templateFile);
    if (h != INVALID_HANDLE_VALUE) fileLog.opened.push_back(h);
    return h;
}

// Stands in for a device error, as ReadFile's contract has it: failure,
// with the error in the thread's last-error value.
BOOL WINAPI failingRead(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED overlapped) {
    if (++fileLog.reads != fileLog.failingRead) return fileLog.read(file, buffer, bytes, read, overlapped);
    if (read) *read = 0;
    SetLastError(ERROR_CRC);
    return FALSE;
}

BOOL WINAPI loggedClose(HANDLE h) {
    fileLog.closed.push_back(h);
    if (fileLog.vm->jniCalls("ReleaseStringChars") != 0) fileLog.charactersHeldAtEveryClose = false;
    return fileLog.close(h);
}

// The file functions of the DLL's import table replaced by the logging
// ones (and ReadFile by the failing one) for the life of this object.
struct LoggedFiles {
    LoggedFiles(host::Library& dll, host::Vm& testVm, bool failingReads)
        : open(dll.replaceImport("KERNEL32.dll", "CreateFileW", reinterpret_cast<void*>(&loggedOpen))),
          close(dll.replaceImport("KERNEL32.dll", "CloseHandle", reinterpret_cast<void*>(&loggedClose))),
          vm(&testVm) {
        if (failingReads) read = dll.replaceImport("KERNEL32.dll", "ReadFile", reinterpret_cast<void*>(&failingRead));
        restart(0);
    }
    // A new log; reads fail at `failingRead` (1-based, 0: none).
    void restart(int failingRead) {
        fileLog = FileLog{};
        fileLog.open = open.original<OpenFn>();
        fileLog.read = read.slot() ? read.original<ReadFn>() : nullptr;
        fileLog.close = close.original<CloseFn>();
        fileLog.vm = vm;
        fileLog.failingRead = failingRead;
    }
    host::ImportPatch open, close, read;
    host::Vm* vm;
};

}  // namespace

TEST_F(Compare, ReadErrorsAreNamedAndFilesCloseBeforeCharactersInReverseOrder) {
    const std::wstring a = scratch.writeFile(L"a", kLong);
    const std::wstring b = scratch.writeFile(L"b", kLong);
    LoggedFiles files(dll, vm, true);
    struct Case {
        int failingRead;
        const char* message;  // null: no error
    } cases[] = {{1, "Error reading file 1"},
                 {2, "Error reading file 2"},
                 {5, "Error reading file 1"},
                 {8, "Error reading file 2"},
                 {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingRead);
        files.restart(c.failingRead);
        vm.resetStats();
        const jboolean same = run(a, b, monitor());
        if (c.message) {
            EXPECT_EQ(same, JNI_FALSE);
            expectThrown("java/io/IOException", c.message);
        } else {
            EXPECT_EQ(same, JNI_TRUE);
        }
        ASSERT_EQ(fileLog.opened.size(), 2u);
        EXPECT_EQ(fileLog.closed, (std::vector<HANDLE>{fileLog.opened[1], fileLog.opened[0]}));
        EXPECT_TRUE(fileLog.charactersHeldAtEveryClose);
        EXPECT_EQ(vm.jniCalls("ReleaseStringChars"), 2u);
    }
}

// Where the comparison's buffers come from: a heap that refuses them, and
// a Java thread whose stack is too small for them.
namespace {

size_t refusedSize = 0;
decltype(&std::malloc) systemMalloc = nullptr;
void* __cdecl refusingMalloc(size_t size) { return size == refusedSize ? nullptr : systemMalloc(size); }

// Runs `body` on a thread made with a stack reserve of `reserve` bytes, as
// a JVM makes a Java thread with a small stack size. Wine gives every
// thread at least 1 MiB whatever it is asked, so the thread first uses up
// what lies beyond the reserve; on Windows there is nothing to use up.
struct SmallStackRun {
    size_t reserve;
    std::function<void()> body;

    static DWORD WINAPI thread(void* data) {
        SmallStackRun& run = *static_cast<SmallStackRun*>(data);
        MEMORY_BASIC_INFORMATION region;
        char here = 0;
        VirtualQuery(&here, &region, sizeof region);
        const size_t room = static_cast<size_t>(&here - static_cast<char*>(region.AllocationBase));
        if (room > run.reserve) {
            volatile char* surplus = static_cast<volatile char*>(_alloca(room - run.reserve));
            surplus[0] = 0;
        }
        run.body();
        return 0;
    }

    void start() {
        HANDLE h =
            CreateThread(nullptr, reserve, &SmallStackRun::thread, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        ASSERT_NE(h, nullptr);
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
};

}  // namespace

TEST_F(Compare, BuffersTheHeapRefusesRaiseOutOfMemoryErrorAndCloseEverything) {
    const std::wstring a = scratch.writeFile(L"a", kLong);
    const std::wstring b = scratch.writeFile(L"b", kLong);
    LoggedFiles files(dll, vm, false);
    host::ImportPatch heap = dll.replaceImport("msvcrt.dll", "malloc", reinterpret_cast<void*>(&refusingMalloc));
    systemMalloc = heap.original<decltype(&std::malloc)>();
    refusedSize = 2 * 65536;
    EXPECT_EQ(run(a, b, monitor()), JNI_FALSE);
    expectThrown("java/lang/OutOfMemoryError", "Cannot allocate comparison buffers");
    EXPECT_EQ(questions, 0);
    ASSERT_EQ(fileLog.opened.size(), 2u);
    EXPECT_EQ(fileLog.closed, (std::vector<HANDLE>{fileLog.opened[1], fileLog.opened[0]}));
}

// 128 KiB of buffers on a 64 KiB stack overflow it, which ends the process.
TEST_F(Compare, RunsOnAThreadWithASmallStack) {
    const std::wstring a = scratch.writeFile(L"a", kLong);
    const std::wstring b = scratch.writeFile(L"b", kLong);
    jboolean same = JNI_FALSE;
    std::string pending = "(not run)";
    SmallStackRun small{64 * 1024, [&] {
                            same = run(a, b, monitor());
                            pending = vm.pendingClassName();
                            vm.clearPendingException();
                        }};
    small.start();
    EXPECT_EQ(same, JNI_TRUE);
    EXPECT_EQ(pending, "");
    EXPECT_EQ(questions, 4);
}
