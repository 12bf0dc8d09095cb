// nGetFileInfo on real files and folders of a scratch folder.
#include "fileinfo_fixture.h"
#include "java_side.h"

using namespace fileinfo_tests;
using testing_support::expectedSystemMessage;

namespace {

constexpr const char* kOwnerSid = "S-1-5-21-0-0-0-1000";  // what Wine reports for every file
constexpr const char* kGroupSid = "S-1-5-21-0-0-0-513";

class GetFileInfo : public FileInfoTest {};

// Pass-through of the system's CreateFileW that counts the opens.
decltype(&CreateFileW) systemCreateFileW = nullptr;
int createFileCalls = 0;
HANDLE WINAPI countingCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                                  DWORD flags, HANDLE templateFile) {
    ++createFileCalls;
    return systemCreateFileW(path, access, share, sa, disposition, flags, templateFile);
}

// Stands in for GetFileAttributesExW on a folder that is a reparse point,
// which Wine cannot make: the system's answer with
// FILE_ATTRIBUTE_REPARSE_POINT added, as Windows reports a junction, and a
// size as some file systems report for folders.
decltype(&GetFileAttributesExW) systemGetFileAttributesExW = nullptr;
BOOL WINAPI reparsePointAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID out) {
    if (!systemGetFileAttributesExW(path, level, out)) return FALSE;
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(out);
    data->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    data->nFileSizeHigh = 1;
    data->nFileSizeLow = 4096;
    return TRUE;
}

}  // namespace

TEST_F(GetFileInfo, PlainRecordOfAWritableFile) {
    const std::wstring file = dir.writeFile(L"five.txt", "12345");
    const FILETIME written = fileTime(1700000000123LL);
    setTimes(file, nullptr, nullptr, &written);
    host::Object* name = vm.newString("shown name");
    const Record r = readRecord(getFileInfo(str(file), name, 0));
    expectNothingPending();
    EXPECT_EQ(r.className, javaside::fileInfo.className);
    EXPECT_EQ(r.nameObject, name);  // the caller's string itself
    EXPECT_EQ(r.mode, 0x1ff0100);   // new files carry the archive attribute
    EXPECT_EQ(r.size, 5);
    EXPECT_EQ(r.modified, 1700000000123LL);

    const std::wstring large = dir / L"large";
    makeSizedFile(large, 0x100000005LL);  // both halves of the size
    EXPECT_EQ(readRecord(getFileInfo(large, 0)).size, 0x100000005LL);
    expectNothingPending();
}

TEST_F(GetFileInfo, FileModeFollowsTheAttributes) {
    const std::wstring readOnly = dir.writeFile(L"read-only", "");
    const std::wstring hiddenSystem = dir.writeFile(L"hidden-system", "");  // Wine keeps its archive bit
    const std::wstring folder = dir.makeDir(L"folder");
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(SetFileAttributesW(hiddenSystem.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    struct Case {
        std::wstring path;
        jint mode;
    } cases[] = {
        {readOnly, 0x16d0100},
        {hiddenSystem,
         (systemAttributes(hiddenSystem).dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) ? 0x1ff01a0 : 0x1ff00a0},
        {folder, 0x1ff00a1},
    };
    for (const Case& c : cases) {
        const Record r = readRecord(getFileInfo(c.path, 0));
        expectNothingPending();
        EXPECT_EQ(r.mode, c.mode) << testing_support::toUtf8(c.path);
    }
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(GetFileInfo, FolderHasSizeZeroAndAReparsePointItsBit) {
    const std::wstring folder = dir.makeDir(L"folder");
    host::ImportPatch patch =
        dll.replaceImport("KERNEL32.dll", "GetFileAttributesExW", reinterpret_cast<void*>(&reparsePointAttributesExW));
    systemGetFileAttributesExW = patch.original<decltype(&GetFileAttributesExW)>();
    const Record r = readRecord(getFileInfo(folder, 0));
    expectNothingPending();
    EXPECT_EQ(r.mode, 0x1ff0041);
    EXPECT_EQ(r.size, 0);
}

TEST_F(GetFileInfo, ExtendedFieldsOnlyAsAskedFor) {
    const std::wstring file = dir.writeFile(L"file", "abc");
    const std::wstring folder = dir.makeDir(L"folder");
    const FILETIME accessed = fileTime(1600000000456LL);
    const FILETIME written = fileTime(1700000000123LL);
    setTimes(file, nullptr, &accessed, &written);
    // Wine keeps no creation time of its own: compare with what it reports.
    const jlong created = javaTime(systemAttributes(file).ftCreationTime);
    host::ImportPatch patch =
        dll.replaceImport("KERNEL32.dll", "CreateFileW", reinterpret_cast<void*>(&countingCreateFileW));
    systemCreateFileW = patch.original<decltype(&CreateFileW)>();

    struct Case {
        const wchar_t* path;
        jint flags;
        jlong accessed, created;
        const char *owner, *group;
        int opens;
    } cases[] = {
        {L"file", 0x08, 1600000000456LL, 0, nullptr, nullptr, 0},
        {L"file", 0x10, 0, created, nullptr, nullptr, 0},
        {L"file", 0x20, 0, 0, kOwnerSid, kGroupSid, 1},
        {L"file", 0x40, 0, 0, kOwnerSid, kGroupSid, 1},
        {L"file", 0x7f, 1600000000456LL, created, kOwnerSid, kGroupSid, 1},
        {L"folder", 0x60, 0, 0, nullptr, nullptr, 1},  // no folder opens without backup semantics
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing_support::toUtf8(c.path) << " flags " << c.flags);
        createFileCalls = 0;
        const Record r = readRecord(getFileInfo(dir / c.path, c.flags));
        expectNothingPending();
        ASSERT_TRUE(r.extended());
        if (std::wstring(c.path) == L"file") {
            EXPECT_EQ(r.modified, 1700000000123LL);
        }
        EXPECT_EQ(r.accessed, c.accessed);
        EXPECT_EQ(r.created, c.created);
        EXPECT_EQ(r.owner ? r.owner->utf8() : "(null)", c.owner ? c.owner : "(null)");
        EXPECT_EQ(r.group ? r.group->utf8() : "(null)", c.group ? c.group : "(null)");
        EXPECT_EQ(createFileCalls, c.opens);
    }
}

TEST_F(GetFileInfo, OwnerAndGroupOfAFileHeldWithoutSharingAreNull) {
    const std::wstring file = dir.writeFile(L"locked", "x");
    HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const Record r = readRecord(getFileInfo(file, 0x60));
    CloseHandle(lock);
    expectNothingPending();
    EXPECT_TRUE(r.extended());
    EXPECT_EQ(r.owner, nullptr);
    EXPECT_EQ(r.group, nullptr);
}

TEST_F(GetFileInfo, NullNameIsStoredAsNull) {
    const std::wstring file = dir.writeFile(L"file", "");
    for (jint flags : {0, 0x08}) {
        host::Object* record = getFileInfo(str(file), nullptr, flags);
        expectNothingPending();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(readRecord(record).nameObject, nullptr);
    }
}

TEST_F(GetFileInfo, RefusedPaths) {
    EXPECT_EQ(getFileInfo(dir / L"missing", 0), nullptr);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(getFileInfo(dir / L"missing\\below", 0), nullptr);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(getFileInfo(nullptr, str(L"name"), 0), nullptr);
    expectThrown("java/lang/IllegalArgumentException", "Invalid input path");
    // Characters the VM cannot give: its own error stays the one pending.
    vm.faults.failCall(1, {"GetStringChars"});
    EXPECT_EQ(getFileInfo(dir.path(), 0), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
    vm.clearPendingException();
}

TEST_F(GetFileInfo, AFailedJniCallEndsTheRecordWithNothingCalledAfterIt) {
    const std::wstring file = dir.writeFile(L"file", "");
    struct Case {
        const char* what;
        std::vector<std::string> failing;  // the functions whose call fails
        int at;
        jint flags;
        uint64_t newStrings, newObjects;  // JNI calls made in all
    } cases[] = {
        {"owner string", {"NewString", "NewStringUTF"}, 1, 0x20, 1, 0},
        {"group string", {"NewString", "NewStringUTF"}, 2, 0x20, 2, 0},
        {"plain record", {"NewObject", "NewObjectV", "NewObjectA"}, 1, 0, 0, 1},
        {"extended record", {"NewObject", "NewObjectV", "NewObjectA"}, 1, 0x60, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Object* path = str(file);
        vm.resetStats();
        vm.faults.failCall(c.at, c.failing);
        EXPECT_EQ(getFileInfo(path, str(L"file"), c.flags), nullptr);
        EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
        vm.clearPendingException();
        EXPECT_EQ(vm.jniCalls("NewString"), c.newStrings);
        EXPECT_EQ(vm.jniCalls("NewObject") + vm.jniCalls("NewObjectV") + vm.jniCalls("NewObjectA"), c.newObjects);
        EXPECT_EQ(vm.jniCalls("GetStringChars"), vm.jniCalls("ReleaseStringChars"));
    }
}
