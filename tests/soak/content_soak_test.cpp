// The links, content and change-notification natives, soaked. Wine keeps
// no reparse data and its copy engine never reports progress: the
// reparse-data reply and the copy engine of tests/support stand in.
#include "app_classes.h"
#include "soak_fixture.h"
#include "support/copy_engine_stand_in.h"
#include "support/reparse_stand_in.h"

#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace soak_test {
namespace {

using host::Object;

std::string fileBytes(size_t n, char seed) {
    std::string b(n, '\0');
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<char>(seed + i * 7);
    return b;
}

// SHFileOperationW as the DLL calls it for the recycle bin.
void trashDirectly(const std::wstring& path) {
    std::wstring list = path + L'\0';
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
    SHFileOperationW(&operation);
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class ContentSoak : public SoakTest {
protected:
    host::NativeOf<natives::nCopyFileCallback> copyFile = dll.native<natives::nCopyFileCallback>();
    host::NativeOf<natives::nMoveFileCallback> moveFile = dll.native<natives::nMoveFileCallback>();
    host::NativeOf<natives::nCompareByteByByte> compare = dll.native<natives::nCompareByteByByte>();
    host::NativeOf<natives::nMoveToTrash> moveToTrash = dll.native<natives::nMoveToTrash>();
};

constexpr size_t kFileBytes = 150000;  // three chunks of the stand-in engine

TEST_F(ContentSoak, SymbolicLinks) {
    auto read = dll.native<natives::nReadSymbolicLink>();
    auto create = dll.native<natives::nCreateSymbolicLink>();
    Object* file = str(scratch.writeFile(L"plain", "not a link"));
    Object* missing = str(scratch / L"missing");
    Object* link = str(scratch / L"link");
    Object* target = str(L"C:\\target");
    const std::u16string substitute = u"\\??\\C:\\data\\target";
    {
        host::ImportPatch reparse =
            testing_support::standInReparseData(dll, testing_support::absoluteLink(substitute, u"C:\\data\\target"));
        soak({{"nReadSymbolicLink", "link (stand-in reparse data)", [&] {
                   Object* r = read(file);
                   std::string p = pending(nullptr);
                   return p.empty() ? expect(r && r->chars == substitute, "not the substitute name") : p;
               }}});
    }
    soak({
        {"nReadSymbolicLink", "no reparse data",
         [&] { return read(file) ? "a name" : pending("java/io/IOException"); }},
        {"nReadSymbolicLink", "missing path",
         [&] { return read(missing) ? "a name" : pending("java/io/IOException"); }},
        {"nReadSymbolicLink", "null path",
         [&] { return read(nullptr) ? "a name" : pending("java/lang/NullPointerException", "path"); }},
        {"nCreateSymbolicLink", "file link",
         [&] {
             create(link, target, false);
             return pending(nullptr);
         }},
        {"nCreateSymbolicLink", "null link",
         [&] {
             create(nullptr, target, true);
             return pending("java/lang/NullPointerException", "path to link");
         }},
        {"nCreateSymbolicLink", "null target",
         [&] {
             create(link, nullptr, true);
             return pending("java/lang/NullPointerException", "path to target");
         }},
    });
}

TEST_F(ContentSoak, CopyAndMove) {
    transfer_test::CopyEngineStandIn engine{dll};
    transfer_test::copyEngine().recordCalls = false;
    const std::wstring source = scratch.writeFile(L"source", fileBytes(kFileBytes, 1));
    Object* src = str(source);
    Object* dst = str(scratch / L"copy");
    Object* existing = str(scratch.writeFile(L"existing", "x"));
    Object* missing = str(scratch / L"missing");
    Object* moveA = str(scratch.writeFile(L"move-a", fileBytes(kFileBytes, 2)));
    Object* moveB = str(scratch / L"move-b");
    bool atA = true;
    Object* carryOn = host::newSyncProgressMonitor(vm, [](jlong) { return true; });
    Object* stop = host::newSyncProgressMonitor(vm, [](jlong) { return false; });
    Object* raising = host::newSyncProgressMonitor(vm, [this](jlong) {
        vm.throwNew("java/lang/IllegalStateException", "monitor broke");
        return true;
    });
    const jlong whole = static_cast<jlong>(kFileBytes);
    soak({
        {"nCopyFileCallback", "copy with progress",
         [&] {
             jlong n = copyFile(src, dst, false, carryOn);
             std::string p = pending(nullptr);
             return p.empty() ? expect(n == whole, "not the file's size") : p;
         }},
        {"nCopyFileCallback", "copy without a monitor",
         [&] {
             jlong n = copyFile(src, dst, false, nullptr);
             std::string p = pending(nullptr);
             return p.empty() ? expect(n == whole, "not the file's size") : p;
         }},
        {"nCopyFileCallback", "monitor stops",
         [&] {
             jlong n = copyFile(src, dst, false, stop);
             std::string p = pending(nullptr);
             return p.empty() ? expect(n < whole, "the whole file") : p;
         }},
        {"nCopyFileCallback", "monitor raises",
         [&] {
             copyFile(src, dst, false, raising);
             return pending("java/lang/IllegalStateException", "monitor broke");
         }},
        {"nCopyFileCallback", "destination exists",
         [&] {
             copyFile(src, existing, true, carryOn);
             return pending("java/io/IOException");
         }},
        {"nCopyFileCallback", "missing source",
         [&] {
             copyFile(missing, dst, false, carryOn);
             return pending("java/io/IOException");
         }},
        {"nCopyFileCallback", "null source",
         [&] {
             copyFile(nullptr, dst, false, carryOn);
             return pending("java/lang/NullPointerException", "source");
         }},
        {"nMoveFileCallback", "rename back and forth",
         [&] {
             moveFile(atA ? moveA : moveB, atA ? moveB : moveA, true, carryOn);
             atA = !atA;
             return pending(nullptr);
         }},
        {"nMoveFileCallback", "missing source",
         [&] {
             moveFile(missing, dst, false, carryOn);
             return pending("java/io/IOException");
         }},
        {"nMoveFileCallback", "null destination",
         [&] {
             moveFile(src, nullptr, false, carryOn);
             return pending("java/lang/NullPointerException", "destination");
         }},
    });
}

TEST_F(ContentSoak, ComparisonAndRecycleBin) {
    Object* a = str(scratch.writeFile(L"a", fileBytes(kFileBytes, 3)));
    const std::wstring sameFile = scratch.writeFile(L"same", fileBytes(kFileBytes, 3));
    Object* same = str(sameFile);
    Object* wildcard = str(scratch / L"sam?");
    Object* other = str(scratch.writeFile(L"other", fileBytes(kFileBytes, 3) + "!"));
    Object* missing = str(scratch / L"missing");
    Object* carryOn = host::newProgressMonitor(vm, [] { return false; });
    Object* cancel = host::newProgressMonitor(vm, [] { return true; });
    Object* raising = host::newProgressMonitor(vm, [this] {
        vm.throwNew("java/lang/IllegalStateException", "monitor broke");
        return false;
    });
    int trashed = 0, trashedDirectly = 0;
    soak({
        {"nCompareByteByByte", "same bytes",
         [&] {
             jboolean r = compare(a, same, carryOn);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r == JNI_TRUE, "not the same") : p;
         }},
        {"nCompareByteByByte", "different bytes",
         [&] {
             jboolean r = compare(a, other, nullptr);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r == JNI_FALSE, "the same") : p;
         }},
        {"nCompareByteByByte", "cancelled",
         [&] {
             jboolean r = compare(a, same, cancel);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r == JNI_FALSE, "the same") : p;
         }},
        {"nCompareByteByByte", "monitor raises",
         [&] {
             compare(a, same, raising);
             return pending("java/lang/IllegalStateException", "monitor broke");
         }},
        {"nCompareByteByByte", "missing file",
         [&] {
             compare(a, missing, nullptr);
             return pending("java/io/IOException");
         }},
        {"nCompareByteByByte", "null file",
         [&] {
             compare(nullptr, a, nullptr);
             return pending("java/lang/NullPointerException", "file1");
         }},
        {"nMoveToTrash", "missing file",
         [&] {
             jboolean r = moveToTrash(missing);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r == JNI_FALSE, "trashed") : p;
         },
         [&] { trashDirectly(scratch / L"missing"); }},
        {"nMoveToTrash", "wildcard",
         [&] {
             jboolean r = moveToTrash(wildcard);
             std::string p = pending(nullptr);
             return p.empty()
                        ? expect(r == JNI_FALSE && GetFileAttributesW(sameFile.c_str()) != INVALID_FILE_ATTRIBUTES,
                                 "trashed")
                        : p;
         }},
        {"nMoveToTrash", "null path",
         [&] {
             jboolean r = moveToTrash(nullptr);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r == JNI_FALSE, "trashed") : p;
         }},
    });
    // A real move to the recycle bin per call: a file of its own each time
    // (the bin is a folder of the build's, emptied when the test ends).
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!data || !*data) GTEST_SKIP() << "no recycle bin of the tests' own (XDG_DATA_HOME)";
    soak({{"nMoveToTrash", "file",
           [&] {
               const std::wstring path = scratch.writeFile(L"t" + std::to_wstring(++trashed), "to the bin");
               jboolean r = moveToTrash(str(path));
               std::string p = pending(nullptr);
               return p.empty() ? expect(r == JNI_TRUE && !exists(path), "not trashed") : p;
           },
           [&] { trashDirectly(scratch.writeFile(L"d" + std::to_wstring(++trashedDirectly), "to the bin")); }}});
}

TEST_F(ContentSoak, ChangeNotifications) {
    auto first = dll.native<natives::nFindFirstChangeNotification>();
    auto next = dll.native<natives::nFindNextChangeNotification>();
    auto close = dll.native<natives::nFindCloseChangeNotification>();
    auto wait = dll.native<natives::nWaitForMultipleObjects>();
    constexpr jint kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
    Object* folder = str(scratch.makeDir(L"watched"));
    Object* file = str(scratch.writeFile(L"file", "x"));
    Object* missing = str(scratch / L"missing");
    const jlong h1 = first(folder, false, kFilter);
    const jlong h2 = first(str(scratch.path()), true, kFilter);
    ASSERT_NE(h1, -1);
    ASSERT_NE(h2, -1);
    expectNothingPending();
    Object* two = vm.newLongArray({h1, h2});
    Object* none = vm.newLongArray({});
    Object* tooMany = vm.newLongArray(std::vector<jlong>(65, h1));
    Object* withZero = vm.newLongArray({h1, 0});
    soak({
        {"nFindFirstChangeNotification", "folder (closed by nFindCloseChangeNotification)",
         [&] {
             jlong h = first(folder, true, kFilter);
             std::string p = pending(nullptr);
             if (!p.empty()) return p;
             if (h == -1 || h == 0) return std::string("no handle");
             const bool ok = close(h) == JNI_TRUE;
             return expect(ok, "not closed") + pending(nullptr);
         }},
        {"nFindFirstChangeNotification", "missing folder",
         [&] {
             const bool ok = first(missing, false, kFilter) == -1;
             return expect(ok, "a handle") + pending("java/io/IOException");
         }},
        {"nFindFirstChangeNotification", "a file",
         [&] {
             const bool ok = first(file, false, kFilter) == -1;
             return expect(ok, "a handle") + pending("java/io/IOException");
         }},
        {"nFindFirstChangeNotification", "null folder",
         [&] {
             const bool ok = first(nullptr, false, kFilter) == -1;
             return expect(ok, "a handle") + pending("java/lang/IllegalArgumentException");
         }},
        {"nFindNextChangeNotification", "open handle",
         [&] {
             const bool ok = next(h1) == JNI_TRUE;
             return expect(ok, "refused") + pending(nullptr);
         }},
        {"nFindNextChangeNotification", "bad handle",
         [&] {
             const bool ok = next(0) == JNI_FALSE;
             return expect(ok, "accepted") + pending("java/io/IOException");
         }},
        {"nFindCloseChangeNotification", "bad handle",
         [&] {
             const bool ok = close(0) == JNI_FALSE;
             return expect(ok, "accepted") + pending(nullptr);
         }},
        {"nWaitForMultipleObjects", "nothing changed",
         [&] {
             const bool ok = wait(two, false, 0) == static_cast<jint>(WAIT_TIMEOUT);
             return expect(ok, "not a timeout") + pending(nullptr);
         }},
        {"nWaitForMultipleObjects", "no handles",
         [&] {
             wait(none, false, 0);
             return pending("java/io/IOException");
         }},
        {"nWaitForMultipleObjects", "65 handles",
         [&] {
             wait(tooMany, false, 0);
             return pending("java/io/IOException");
         }},
        {"nWaitForMultipleObjects", "a zero handle",
         [&] {
             wait(withZero, true, 0);
             return pending("java/io/IOException");
         }},
        {"nWaitForMultipleObjects", "null array",
         [&] {
             wait(nullptr, false, 0);
             return pending("java/lang/NullPointerException", "handles");
         }},
    });
    EXPECT_EQ(close(h1), JNI_TRUE);
    EXPECT_EQ(close(h2), JNI_TRUE);
    expectNothingPending();
}

TEST_F(SoakTest, InitialisationAgain) {
    auto initStatic = dll.native<natives::nInitStatic>();
    soak({{"nInitStatic", "again, classes present", [&] {
               initStatic();
               return pending(nullptr);
           }}});
}

}  // namespace
}  // namespace soak_test
