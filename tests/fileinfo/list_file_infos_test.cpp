// nListFileInfos on real folders of a scratch folder.
#include "fileinfo_fixture.h"
#include "java_side.h"

#include <cstdio>

using namespace fileinfo_tests;
using testing_support::expectedSystemMessage;

namespace {

class ListFileInfos : public FileInfoTest {
protected:
    uint64_t newObjectArrays() const { return vm.jniCalls("NewObjectArray"); }

    // A monitor that counts its questions and answers `cancelAt` (1-based)
    // with true.
    host::Object* countingMonitor(int* questions, int cancelAt = 0) {
        return host::newProgressMonitor(vm, [questions, cancelAt] { return ++*questions == cancelAt; });
    }
};

// Stands in for FindNextFileW failing part-way through a folder with a
// chosen last-error value (0 included, which Windows does not promise never
// to leave): the system's first `passes` answers, then the failure.
decltype(&FindNextFileW) systemFindNextFileW = nullptr;
int findNextPasses = 0;
DWORD findNextError = 0;
BOOL WINAPI failingFindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
    if (findNextPasses-- > 0) return systemFindNextFileW(find, data);
    SetLastError(findNextError);
    return FALSE;
}

}  // namespace

TEST_F(ListFileInfos, ListsEveryEntryButDotAndDotDotInTheSystemsOrder) {
    const std::wstring folder = dir.makeDir(L"folder");
    for (const wchar_t* name : {L"b", L".hidden", L"..x", L"a"}) dir.writeFile(std::wstring(L"folder\\") + name, "");
    dir.makeDir(L"folder\\sub");
    // Windows strips trailing dots from ordinary paths: "..." needs the raw form.
    const std::wstring threeDots = L"\\\\?\\" + folder + L"\\...";
    HANDLE h = CreateFileW(threeDots.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    const std::vector<std::string> expected = systemNames(folder);
    host::Object* array = listFileInfos(folder);
    DeleteFileW(threeDots.c_str());
    expectNothingPending();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->elementClass->name, javaside::fileInfo.className);
    EXPECT_EQ(names(array), expected);
    EXPECT_EQ(expected.size(), 6u);
    for (host::Object* e : array->elements) {
        const Record r = readRecord(e);
        EXPECT_EQ(r.className, javaside::fileInfo.className);
        EXPECT_EQ(r.mode & 0x1, r.name == "sub" ? 1 : 0) << r.name;
    }
}

TEST_F(ListFileInfos, EmptyResults) {
    const std::wstring empty = dir.makeDir(L"empty");
    dir.writeFile(L"file.txt", "");
    for (host::Object* pattern : {str(empty + L"\\*"), str(dir / L"*.nothing")}) {
        host::Object* array = listFileInfos(pattern, 0x78, nullptr, 1);
        expectNothingPending();
        ASSERT_NE(array, nullptr);
        EXPECT_TRUE(array->elements.empty());
        EXPECT_EQ(array->elementClass->name, javaside::fileInfo.className);
    }
}

TEST_F(ListFileInfos, RootOfADriveHasNoDotEntries) {
    host::Object* array = listFileInfos(str(L"C:\\*"), 0, nullptr, 0);
    expectNothingPending();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(names(array), systemNames(L"C:"));
    EXPECT_FALSE(names(array).empty());
}

TEST_F(ListFileInfos, RefusedPatterns) {
    EXPECT_EQ(listFileInfos(dir / L"missing"), nullptr);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(listFileInfos(nullptr, 0, nullptr, 1), nullptr);
    expectThrown("java/lang/IllegalArgumentException", "Invalid input path");
}

TEST_F(ListFileInfos, WorkingArrayGrowsOnlyWhenFullAndTheResultIsAlwaysANewArray) {
    struct Case {
        int entries;
        uint64_t arrays;  // working arrays and the result
    } cases[] = {{16, 2}, {17, 3}, {49, 4}, {65, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        const std::wstring folder = dir.makeDir(L"n" + std::to_wstring(c.entries));
        makeFiles(folder, c.entries);
        vm.resetStats();
        host::Object* array = listFileInfos(folder);
        expectNothingPending();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->elements.size(), static_cast<size_t>(c.entries));
        EXPECT_EQ(names(array), systemNames(folder));
        EXPECT_EQ(newObjectArrays(), c.arrays);
    }
}

TEST_F(ListFileInfos, ExtendedRecords) {
    const std::wstring folder = dir.makeDir(L"folder");
    const std::wstring file = folder + L"\\file";
    makeSizedFile(file, 0x200000004LL);
    dir.makeDir(L"folder\\sub");
    const FILETIME accessed = fileTime(1600000000456LL);
    setTimes(file, nullptr, &accessed, nullptr);
    host::Object* array = listFileInfos(folder, 0x68);
    expectNothingPending();
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->elements.size(), 2u);
    for (host::Object* e : array->elements) {
        const Record r = readRecord(e);
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.extended());
        EXPECT_EQ(r.created, 0);
        if (r.name == "file") {
            EXPECT_EQ(r.size, 0x200000004LL);
            EXPECT_EQ(r.accessed, 1600000000456LL);
            ASSERT_NE(r.owner, nullptr);
            EXPECT_EQ(r.owner->utf8(), "S-1-5-21-0-0-0-1000");
            ASSERT_NE(r.group, nullptr);
            EXPECT_EQ(r.group->utf8(), "S-1-5-21-0-0-0-513");
        } else {
            EXPECT_EQ(r.owner, nullptr);  // folders are not opened for their owner
            EXPECT_EQ(r.group, nullptr);
        }
    }
}

TEST_F(ListFileInfos, ExtendedFullPathBeyond259CharactersEndsTheListing) {
    // The folder's path, a backslash and the name: 259 characters fit, 260 do not.
    const size_t folderLength = 200;
    ASSERT_LT(dir.path().size() + 1, folderLength);
    const std::wstring folder = dir.makeDir(std::wstring(folderLength - dir.path().size() - 1, L'd'));
    ASSERT_EQ(folder.size(), folderLength);
    const std::wstring fits(259 - folderLength - 1, L'f');
    dir.writeFile(folder.substr(dir.path().size() + 1) + L"\\" + fits, "");

    host::Object* array = listFileInfos(folder, 0x08);
    expectNothingPending();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->elements.size(), 1u);

    dir.writeFile(folder.substr(dir.path().size() + 1) + L"\\" + fits + L"g", "");
    for (jint flags : {0x08, 0x10, 0x20, 0x40}) {
        EXPECT_EQ(listFileInfos(folder, flags), nullptr);
        expectThrown("java/lang/IllegalArgumentException", "Full path not specified on extended attributes");
    }
    array = listFileInfos(folder, 0);  // a plain listing has no such bound
    expectNothingPending();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->elements.size(), 2u);
}

TEST_F(ListFileInfos, MonitorIsAskedOncePerBatchAfterTheRecordIsStored) {
    const std::wstring folder = dir.makeDir(L"folder");
    makeFiles(folder, 25);
    struct Case {
        jint batchSize;
        int questions;
    } cases[] = {{10, 2}, {25, 1}, {26, 0}, {1, 25}, {0, 25}, {-3, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batchSize);
        int questions = 0;
        host::Object* array = listFileInfos(folder, 0, countingMonitor(&questions), c.batchSize);
        expectNothingPending();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->elements.size(), 25u);
        EXPECT_EQ(questions, c.questions);
    }
    vm.resetStats();
    host::Object* array = listFileInfos(folder, 0, nullptr, 1);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->elements.size(), 25u);
    EXPECT_EQ(vm.jniCalls("CallBooleanMethod"), 0u);
}

TEST_F(ListFileInfos, CancellationReturnsTheRecordsSoFar) {
    const std::wstring folder = dir.makeDir(L"folder");
    makeFiles(folder, 25);
    const std::vector<std::string> all = systemNames(folder);
    struct Case {
        jint batchSize;
        int cancelAt;
        size_t records;
    } cases[] = {{10, 1, 10}, {10, 2, 20}, {1, 17, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.batchSize << " " << c.cancelAt);
        int questions = 0;
        host::Object* array = listFileInfos(folder, 0x08, countingMonitor(&questions, c.cancelAt), c.batchSize);
        expectNothingPending();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(questions, c.cancelAt);
        EXPECT_EQ(names(array), std::vector<std::string>(all.begin(), all.begin() + c.records));
    }
}

TEST_F(ListFileInfos, AThrowingMonitorDiscardsTheRecords) {
    const std::wstring folder = dir.makeDir(L"folder");
    makeFiles(folder, 20);
    host::Vm* v = &vm;
    int questions = 0;
    host::Object* monitor = host::newProgressMonitor(vm, [v, &questions] {
        if (++questions == 2) v->throwNew("java/lang/IllegalStateException", "monitor gone");
        return false;
    });
    vm.resetStats();
    EXPECT_EQ(listFileInfos(folder, 0, monitor, 5), nullptr);
    expectThrown("java/lang/IllegalStateException", "monitor gone");
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(vm.jniCalls("NewString"), 10u);  // nothing listed after the throw
}

TEST_F(ListFileInfos, FindNextFailures) {
    const std::wstring folder = dir.makeDir(L"folder");
    makeFiles(folder, 5);
    host::ImportPatch patch =
        dll.replaceImport("KERNEL32.dll", "FindNextFileW", reinterpret_cast<void*>(&failingFindNextFileW));
    systemFindNextFileW = patch.original<decltype(&FindNextFileW)>();
    struct Case {
        DWORD error;
        std::string message;
    } cases[] = {
        {0, "Find next file failed with unknown reason"},
        {ERROR_ACCESS_DENIED, expectedSystemMessage(ERROR_ACCESS_DENIED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        findNextPasses = 4;  // ".", "..", then three files
        findNextError = c.error;
        EXPECT_EQ(listFileInfos(folder), nullptr);
        expectThrown("java/io/IOException", c.message);
    }
}

TEST_F(ListFileInfos, JniFailuresDiscardTheRecords) {
    const std::wstring folder = dir.makeDir(L"folder");
    makeFiles(folder, 20);
    struct Case {
        const char* what;
        void (*inject)(host::Faults&);
        jint flags;
        const char* message;  // of the library's own error, "" for the VM's
    } cases[] = {
        {"pattern characters", [](host::Faults& f) { f.failCall(1, {"GetStringChars"}); }, 0, ""},
        {"working array", [](host::Faults& f) { f.failCall(1, {"NewObjectArray"}); }, 0, ""},
        {"grown array", [](host::Faults& f) { f.failCall(2, {"NewObjectArray"}); }, 0, ""},
        {"result array", [](host::Faults& f) { f.failCall(3, {"NewObjectArray"}); }, 0, ""},
        {"fifth name",
         [](host::Faults& f) {
             f.failCall(5, {"NewString", "NewStringUTF"});
         },
         0, ""},
        {"owner of the first file",
         [](host::Faults& f) {
             f.failCall(2, {"NewString", "NewStringUTF"});
         },
         0x20, ""},
        {"group of the third file",
         [](host::Faults& f) {
             f.failCall(9, {"NewString", "NewStringUTF"});
         },
         0x40, ""},
        {"seventeenth record",
         [](host::Faults& f) {
             f.failCall(17, {"NewObject", "NewObjectV", "NewObjectA"});
         },
         0, ""},
        {"local reference for the copy", [](host::Faults& f) { f.failCall(1, {"EnsureLocalCapacity"}, true); }, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vm.faults = host::Faults{};
        host::Object* pattern = str(folder + L"\\*");
        c.inject(vm.faults);
        EXPECT_EQ(listFileInfos(pattern, c.flags, nullptr, 1), nullptr);
        EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
        if (*c.message) {
            EXPECT_EQ(vm.pendingMessage(), c.message);
        }
        vm.clearPendingException();
    }
}

TEST_F(ListFileInfos, TenThousandEntriesHoldOnlyAHandfulOfLocalReferences) {
    const std::wstring folder = dir.makeDir(L"many");
    const int entries = 10000;
    makeFiles(folder, entries);
    const std::wstring few = dir.makeDir(L"few");  // owner and group cost an open per file
    makeFiles(few, 40);
    struct Case {
        const std::wstring& folder;
        int entries;
        jint flags;
    } cases[] = {{folder, entries, 0}, {few, 40, 0x60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        int questions = 0;
        host::Object* monitor = countingMonitor(&questions);
        vm.resetStats();
        host::Object* array = listFileInfos(str(c.folder + L"\\*"), c.flags, monitor, 10);
        expectNothingPending();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->elements.size(), static_cast<size_t>(c.entries));
        EXPECT_EQ(questions, c.entries / 10);
        // The class and the two object arguments count too.
        EXPECT_LE(vm.peakLocalRefs(), 8u);
        std::printf("[ figures  ] %d entries, flags 0x%lx: %.2f JNI calls per entry, peak %u live local references\n",
                    c.entries, static_cast<long>(c.flags), static_cast<double>(vm.jniCalls()) / c.entries,
                    static_cast<unsigned>(vm.peakLocalRefs()));
    }
}
