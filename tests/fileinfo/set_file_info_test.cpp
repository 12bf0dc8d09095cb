// nSetFileInfo on real files and folders of a scratch folder.
#include "fileinfo_fixture.h"

using namespace fileinfo_tests;
using testing_support::expectedSystemMessage;

namespace {

constexpr jlong kOldAccess = 1500000000111LL;
constexpr jlong kOldWrite = 1500000000222LL;
constexpr jlong kNewModified = 1700000000123LL;
constexpr jlong kNewAccess = 1600000000456LL;
constexpr jlong kNewCreated = 1400000000789LL;

class SetFileInfo : public FileInfoTest {
protected:
    // A file with known access and last-write times.
    std::wstring timedFile(const std::wstring& name) {
        const std::wstring file = dir.writeFile(name, "content");
        const FILETIME access = fileTime(kOldAccess), write = fileTime(kOldWrite);
        setTimes(file, nullptr, &access, &write);
        return file;
    }
    static DWORD attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }
};

// Pass-through of the system's SetFileTime that records what it was asked.
struct TimeCall {
    bool creation, access, write;
    jlong creationMs, accessMs, writeMs;
};
decltype(&SetFileTime) systemSetFileTime = nullptr;
std::vector<TimeCall> timeCalls;
BOOL WINAPI recordingSetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access, const FILETIME* write) {
    timeCalls.push_back({creation != nullptr, access != nullptr, write != nullptr, creation ? javaTime(*creation) : 0,
                         access ? javaTime(*access) : 0, write ? javaTime(*write) : 0});
    return systemSetFileTime(file, creation, access, write);
}

// Stands in for a SetFileTime or SetFileAttributesW that the file system
// refuses (Windows does so on volumes that keep no times, or for files the
// user may not change): fails with ERROR_ACCESS_DENIED and changes nothing.
BOOL WINAPI refusingSetFileTime(HANDLE, const FILETIME*, const FILETIME*, const FILETIME*) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
BOOL WINAPI refusingSetFileAttributesW(LPCWSTR, DWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// Pass-throughs that count the attribute calls.
decltype(&GetFileAttributesW) systemGetFileAttributesW = nullptr;
decltype(&SetFileAttributesW) systemSetFileAttributesW = nullptr;
int attributeCalls = 0;
DWORD WINAPI countingGetFileAttributesW(LPCWSTR path) {
    ++attributeCalls;
    return systemGetFileAttributesW(path);
}
BOOL WINAPI countingSetFileAttributesW(LPCWSTR path, DWORD value) {
    ++attributeCalls;
    return systemSetFileAttributesW(path, value);
}

}  // namespace

TEST_F(SetFileInfo, NoChangeAskedTouchesNothingEvenForAMissingPath) {
    for (jint flags : std::initializer_list<jint>{0, 0x20, 0x40, 0x60, static_cast<jint>(0xffffffe0)}) {
        vm.resetStats();
        setFileInfo(dir / L"missing", flags, 0, 0, 0, 0);
        expectNothingPending();
        EXPECT_EQ(vm.jniCalls("ThrowNew"), 0u);
    }
}

TEST_F(SetFileInfo, EachTimeGoesToItsOwnSlotAndTheOthersStay) {
    host::ImportPatch patch =
        dll.replaceImport("KERNEL32.dll", "SetFileTime", reinterpret_cast<void*>(&recordingSetFileTime));
    systemSetFileTime = patch.original<decltype(&SetFileTime)>();
    struct Case {
        jint flags;
        TimeCall call;
        jlong access, write;  // what the file has afterwards
    } cases[] = {
        {0x08, {false, true, false, 0, kNewAccess, 0}, kNewAccess, kOldWrite},
        {0x04, {false, false, true, 0, 0, kNewModified}, kOldAccess, kNewModified},
        // Wine keeps no creation time: the request reaches the system unchanged.
        {0x10, {true, false, false, kNewCreated, 0, 0}, kOldAccess, kOldWrite},
        {0x1c, {true, true, true, kNewCreated, kNewAccess, kNewModified}, kNewAccess, kNewModified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::wstring file = timedFile(L"file" + std::to_wstring(c.flags));
        const DWORD before = attributes(file);
        timeCalls.clear();
        setFileInfo(file, c.flags, kNewModified, kNewAccess, kNewCreated, 0);
        expectNothingPending();
        ASSERT_EQ(timeCalls.size(), 1u);
        const TimeCall& t = timeCalls[0];
        EXPECT_EQ(t.creation, c.call.creation);
        EXPECT_EQ(t.access, c.call.access);
        EXPECT_EQ(t.write, c.call.write);
        EXPECT_EQ(t.creationMs, c.call.creationMs);
        EXPECT_EQ(t.accessMs, c.call.accessMs);
        EXPECT_EQ(t.writeMs, c.call.writeMs);
        const WIN32_FILE_ATTRIBUTE_DATA after = systemAttributes(file);
        EXPECT_EQ(javaTime(after.ftLastAccessTime), c.access);
        EXPECT_EQ(javaTime(after.ftLastWriteTime), c.write);
        EXPECT_EQ(attributes(file), before);
    }
}

TEST_F(SetFileInfo, TimesAloneNeverReadOrWriteAttributes) {
    const std::wstring file = timedFile(L"file");
    host::ImportPatch get =
        dll.replaceImport("KERNEL32.dll", "GetFileAttributesW", reinterpret_cast<void*>(&countingGetFileAttributesW));
    host::ImportPatch set =
        dll.replaceImport("KERNEL32.dll", "SetFileAttributesW", reinterpret_cast<void*>(&countingSetFileAttributesW));
    systemGetFileAttributesW = get.original<decltype(&GetFileAttributesW)>();
    systemSetFileAttributesW = set.original<decltype(&SetFileAttributesW)>();
    attributeCalls = 0;
    setFileInfo(file, 0x04, kNewModified, 0, 0, 0);
    expectNothingPending();
    EXPECT_EQ(attributeCalls, 0);
    setFileInfo(file, 0x02, 0, 0, 0, 0x1ff0000);  // asked for: one read, one write
    expectNothingPending();
    EXPECT_EQ(attributeCalls, 2);
}

TEST_F(SetFileInfo, FolderTimesAreSet) {
    const std::wstring folder = dir.makeDir(L"folder");
    setFileInfo(folder, 0x0c, kNewModified, kNewAccess, 0, 0);
    expectNothingPending();
    const WIN32_FILE_ATTRIBUTE_DATA after = systemAttributes(folder);
    EXPECT_EQ(javaTime(after.ftLastWriteTime), kNewModified);
    EXPECT_EQ(javaTime(after.ftLastAccessTime), kNewAccess);
}

TEST_F(SetFileInfo, FirstInstantOf1601LeavesTheTimeAlone) {
    const std::wstring file = timedFile(L"file");
    setFileInfo(file, 0x0c, -kEpochDeltaMs, -kEpochDeltaMs, 0, 0);
    expectNothingPending();
    const WIN32_FILE_ATTRIBUTE_DATA after = systemAttributes(file);
    EXPECT_EQ(javaTime(after.ftLastWriteTime), kOldWrite);
    EXPECT_EQ(javaTime(after.ftLastAccessTime), kOldAccess);
}

TEST_F(SetFileInfo, ReadOnlyStateFollowsTheWriteBits) {
    const std::wstring file = dir.writeFile(L"file", "");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const DWORD others = attributes(file) & ~FILE_ATTRIBUTE_READONLY;  // Wine keeps the archive bit too
    struct Case {
        jint mode;
        bool readOnly;
    } cases[] = {
        {0x16d0000, true},
        {0x1ff0000, false},
        {0x16d0000, true},
        {0x16d0000 | 0x800000, false},  // the owner alone may write
        {0x0000000, true},
        {static_cast<jint>(0xff000000 | 0x1ff), true},  // no write bit among the bits outside the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode);
        setFileInfo(file, 0x01, 0, 0, 0, c.mode);
        expectNothingPending();
        EXPECT_EQ(attributes(file), others | (c.readOnly ? FILE_ATTRIBUTE_READONLY : 0));
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SetFileInfo, HiddenSystemAndArchiveFollowTheirBits) {
    // Wine cannot clear a file's archive bit and keeps none on folders: each
    // is checked where Wine keeps it.
    const std::wstring file = dir.writeFile(L"file", "");
    const std::wstring folder = dir.makeDir(L"folder");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    setFileInfo(file, 0x02, 0, 0, 0, 0x1ff0000 | 0x20 | 0x80 | 0x100 | 0x41);
    expectNothingPending();
    EXPECT_EQ(attributes(file) & 0x27, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                          FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    setFileInfo(file, 0x02, 0, 0, 0, 0x1ff0000);
    expectNothingPending();
    EXPECT_EQ(attributes(file) & 0x07, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));

    setFileInfo(folder, 0x02, 0, 0, 0, 0x20 | 0x80);
    expectNothingPending();
    EXPECT_EQ(attributes(folder),
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    setFileInfo(folder, 0x03, 0, 0, 0, 0x16d0000);  // a folder's read-only bit is not kept by Wine either
    expectNothingPending();
    EXPECT_EQ(attributes(folder) & 0x06, 0u);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SetFileInfo, RefusedOpenSkipsTheAttributeStep) {
    const std::wstring file = timedFile(L"file");
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const DWORD before = attributes(file);
    setFileInfo(file, 0x07, kNewModified, 0, 0, 0x16d0000 | 0x20);
    CloseHandle(held);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(attributes(file), before);
    EXPECT_EQ(javaTime(systemAttributes(file).ftLastWriteTime), kOldWrite);
}

TEST_F(SetFileInfo, ReadOnlyFileRefusesATimeChange) {
    if (!readOnlyFilesRefuseWriting(dir))
        GTEST_SKIP() << "this system opens read-only files for writing (Wine running as root)";
    const std::wstring file = timedFile(L"file");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    setFileInfo(file, 0x05, kNewModified, 0, 0, 0x1ff0000);  // clearing read-only is skipped too
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(attributes(file) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(javaTime(systemAttributes(file).ftLastWriteTime), kOldWrite);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SetFileInfo, RefusedTimeChangeClosesTheFileAndSkipsTheAttributes) {
    const std::wstring file = timedFile(L"file");
    const DWORD before = attributes(file);
    {
        host::ImportPatch patch =
            dll.replaceImport("KERNEL32.dll", "SetFileTime", reinterpret_cast<void*>(&refusingSetFileTime));
        setFileInfo(file, 0x06, kNewModified, 0, 0, 0x20);
    }
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_ACCESS_DENIED));
    EXPECT_EQ(attributes(file), before);
    HANDLE exclusive = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << "the library still holds the file";
    if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
}

TEST_F(SetFileInfo, RefusedAttributesKeepTheTimesAlreadySet) {
    const std::wstring file = timedFile(L"file");
    host::ImportPatch patch =
        dll.replaceImport("KERNEL32.dll", "SetFileAttributesW", reinterpret_cast<void*>(&refusingSetFileAttributesW));
    setFileInfo(file, 0x06, kNewModified, 0, 0, 0x20);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_ACCESS_DENIED));
    EXPECT_EQ(javaTime(systemAttributes(file).ftLastWriteTime), kNewModified);
}

TEST_F(SetFileInfo, RefusedPaths) {
    setFileInfo(dir / L"missing", 0x01, 0, 0, 0, 0x16d0000);  // raised by the attribute step
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_FILE_NOT_FOUND));
    setFileInfo(dir / L"missing", 0x04, 0, 0, 0, 0);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_FILE_NOT_FOUND));
    setFileInfo(nullptr, 0x1f, 0, 0, 0, 0);
    expectThrown("java/lang/IllegalArgumentException", "Invalid input path");
    vm.faults.failCall(1, {"GetStringChars"});
    setFileInfo(dir.path(), 0x1f, 0, 0, 0, 0);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
    vm.clearPendingException();
}
