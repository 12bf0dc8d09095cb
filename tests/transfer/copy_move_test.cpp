// Copy and move through the system's own functions (Wine's, which never
// call the progress routine): results without reports, the size read
// afterwards, failures, fail-if-exists and replace, null paths.
#include "transfer_fixture.h"

#include "app_classes.h"

#include <vector>

using namespace transfer_test;
using testing_support::expectedSystemMessage;

namespace {

class CopyMove : public TransferTest {
protected:
    std::vector<jlong> reports;
    host::Object* monitor() {
        return host::newSyncProgressMonitor(vm, [this](jlong n) {
            reports.push_back(n);
            return true;
        });
    }
    const std::string content = patternBytes(150000);
};

}  // namespace

TEST_F(CopyMove, ACopyReturnsTheDestinationsSizeAndReportsNothingTheSystemDidNot) {
    const std::wstring source = scratch.writeFile(L"source", content);
    for (bool monitored : {false, true}) {
        SCOPED_TRACE(monitored);
        const std::wstring destination = scratch / (monitored ? L"monitored" : L"plain");
        reports.clear();
        EXPECT_EQ(copyFile(str(source), str(destination), true, monitored ? monitor() : nullptr),
                  static_cast<jlong>(content.size()));
        expectNothingPending();
        EXPECT_EQ(readFile(destination), content);
        EXPECT_EQ(readFile(source), content);
        EXPECT_TRUE(reports.empty());
    }
}

TEST_F(CopyMove, AMoveThatReportedNothingReportsTheSizeOnceWhenMonitored) {
    OtherVolumeDir other;
    struct Case {
        const char* name;
        bool otherVolume;
        bool monitored;
    } cases[] = {{"rename", false, false},
                 {"rename, monitored", false, true},
                 {"to another volume", true, false},
                 {"to another volume, monitored", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring destination = placeFor(c.otherVolume, other, L"moved");
        if (destination.empty()) continue;
        const std::wstring source = scratch.writeFile(L"source", content);
        reports.clear();
        EXPECT_EQ(moveFile(str(source), str(destination), false, c.monitored ? monitor() : nullptr),
                  static_cast<jlong>(content.size()));
        expectNothingPending();
        EXPECT_EQ(readFile(destination), content);
        EXPECT_FALSE(exists(source));
        EXPECT_EQ(reports, c.monitored ? std::vector<jlong>{static_cast<jlong>(content.size())} : std::vector<jlong>{});
        DeleteFileW(destination.c_str());
    }
}

TEST_F(CopyMove, TheSecondVolumeIsAnotherFileSystem) {
    OtherVolumeDir other;
    if (other.path().empty()) GTEST_SKIP() << "no second volume: run through ctest, whose fixture maps one";
    const std::wstring source = scratch.writeFile(L"source", "x");
    // A plain rename cannot cross it.
    EXPECT_FALSE(MoveFileExW(source.c_str(), (other / L"x").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
}

TEST_F(CopyMove, AnExistingDestinationFailsOrIsReplaced) {
    const std::wstring source = scratch.writeFile(L"source", content);
    struct Case {
        const char* name;
        bool move;
        DWORD code;  // the system's error on an existing destination
        const char* prefix;
    } cases[] = {{"copy", false, ERROR_FILE_EXISTS, "CopyFile failed"},
                 {"move", true, ERROR_ALREADY_EXISTS, "MoveFile failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring from = c.move ? scratch.writeFile(L"from", content) : source;
        const std::wstring existing = scratch.writeFile(L"existing", "old");
        host::Native<Copy>& op = c.move ? moveFile : copyFile;
        for (bool monitored : {false, true}) {
            reports.clear();
            EXPECT_EQ(op(str(from), str(existing), true, monitored ? monitor() : nullptr), 0);
            expectThrown("java/io/IOException", expectedSystemMessage(static_cast<long>(c.code), c.prefix));
            EXPECT_EQ(readFile(existing), "old");
            EXPECT_TRUE(exists(from));
            EXPECT_TRUE(reports.empty());
        }
        EXPECT_EQ(op(str(from), str(existing), false, nullptr), static_cast<jlong>(content.size()));
        expectNothingPending();
        EXPECT_EQ(readFile(existing), content);
    }
}

TEST_F(CopyMove, SystemFailuresCarryThePrefixAndTheSystemsText) {
    const std::wstring missing = scratch / L"missing";
    const std::wstring destination = scratch / L"destination";
    EXPECT_EQ(copyFile(str(missing), str(destination), false, monitor()), 0);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_FILE_NOT_FOUND, "CopyFile failed"));
    EXPECT_EQ(moveFile(str(missing), str(destination), false, nullptr), 0);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_FILE_NOT_FOUND, "MoveFile failed"));
    const std::wstring source = scratch.writeFile(L"source", "x");
    EXPECT_EQ(copyFile(str(source), str(scratch / L"no-such-folder\\file"), false, nullptr), 0);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_PATH_NOT_FOUND, "CopyFile failed"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(CopyMove, AnEmptyFileCopiesAsZeroBytes) {
    const std::wstring source = scratch.writeFile(L"empty", "");
    EXPECT_EQ(copyFile(str(source), str(scratch / L"copy"), false, monitor()), 0);
    expectNothingPending();
    EXPECT_TRUE(exists(scratch / L"copy"));
    EXPECT_EQ(moveFile(str(source), str(scratch / L"moved"), false, monitor()), 0);
    expectNothingPending();
    EXPECT_EQ(reports, std::vector<jlong>{0});
}

TEST_F(CopyMove, NullPathsAreNamedSourceFirst) {
    const std::wstring source = scratch.writeFile(L"source", "x");
    for (host::Native<Copy>* op : {&copyFile, &moveFile}) {
        vm.resetStats();
        EXPECT_EQ((*op)(nullptr, nullptr, false, monitor()), 0);
        expectThrown("java/lang/NullPointerException", "source");
        EXPECT_EQ((*op)(nullptr, str(scratch / L"d"), false, nullptr), 0);
        expectThrown("java/lang/NullPointerException", "source");
        EXPECT_EQ((*op)(str(source), nullptr, false, nullptr), 0);
        expectThrown("java/lang/NullPointerException", "destination");
        EXPECT_EQ(vm.jniCalls("GetStringChars"), 0u);
    }
    EXPECT_TRUE(exists(source));
    EXPECT_TRUE(reports.empty());
}

TEST_F(CopyMove, CharactersTheVmCannotDeliverStopTheCallWithItsErrorPending) {
    const std::wstring source = scratch.writeFile(L"source", "x");
    const std::wstring destination = scratch / L"destination";
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        vm.faults.failCall(failAt, {"GetStringChars"});
        EXPECT_EQ(copyFile(str(source), str(destination), false, monitor()), 0);
        EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
        vm.clearPendingException();
        EXPECT_FALSE(exists(destination));
    }
}
