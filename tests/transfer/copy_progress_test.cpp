// Copy and move with progress, through stand-ins for the system's copy
// engine (copy_engine_stand_in.h) that call the progress routine as the
// documented contract says; and the flags word, with a stand-in for the
// system's version query.
#include "support/copy_engine_stand_in.h"
#include "transfer_fixture.h"

#include "app_classes.h"

#include <numeric>
#include <vector>

using namespace transfer_test;

namespace {

class CopyProgress : public TransferTest {
protected:
    CopyEngineStandIn standIn{dll};
    std::vector<jlong> reports;
    // Answers bytesTransferred with false on report `stopAt` (1-based).
    host::Object* monitor(int stopAt = 0) {
        return host::newSyncProgressMonitor(vm, [this, stopAt](jlong n) {
            reports.push_back(n);
            return static_cast<int>(reports.size()) != stopAt;
        });
    }
    // Records each report and raises IllegalStateException "monitor broke".
    host::Object* raisingMonitor() {
        return host::newSyncProgressMonitor(vm, [this](jlong n) {
            reports.push_back(n);
            vm.throwNew("java/lang/IllegalStateException", "monitor broke");
            return true;
        });
    }
    jlong reported() const { return std::accumulate(reports.begin(), reports.end(), jlong{0}); }
    const std::string content = patternBytes(200000);  // three 64 KiB chunks and 3,392 bytes
    const std::vector<jlong> chunks{65536, 65536, 65536, 3392};
};

}  // namespace

TEST_F(CopyProgress, ReportsIncrementsOfTheFirstStreamThatAddUpToItsSize) {
    const std::wstring source = scratch.writeFile(L"source", content);
    for (std::vector<ULONGLONG> extra : {std::vector<ULONGLONG>{}, std::vector<ULONGLONG>{100000, 7}}) {
        SCOPED_TRACE(extra.size());
        copyEngine().extraStreams = extra;
        copyEngine().routineCalls.clear();
        reports.clear();
        const std::wstring destination = scratch / L"copy";
        EXPECT_EQ(copyFile(str(source), str(destination), false, monitor()), static_cast<jlong>(content.size()));
        expectNothingPending();
        EXPECT_EQ(reports, chunks);
        EXPECT_EQ(readFile(destination), content);
        EXPECT_TRUE(copyEngine().routineGiven);
        EXPECT_FALSE(copyEngine().cancelFlagGiven);
        // The engine did offer the later streams' chunks: they went unreported.
        size_t laterChunks = 0;
        for (const RoutineCall& call : copyEngine().routineCalls) {
            laterChunks += call.streamNumber > 1 && call.reason == CALLBACK_CHUNK_FINISHED;
            EXPECT_EQ(call.answer, static_cast<DWORD>(PROGRESS_CONTINUE));
        }
        EXPECT_EQ(laterChunks, extra.empty() ? 0u : 3u);
    }
}

TEST_F(CopyProgress, AMoveToAnotherVolumeReportsLikeACopy) {
    OtherVolumeDir other;
    if (other.path().empty()) GTEST_SKIP() << "no second volume: run through ctest, whose fixture maps one";
    const std::wstring source = scratch.writeFile(L"source", content);
    const std::wstring destination = other / L"moved";
    EXPECT_EQ(moveFile(str(source), str(destination), false, monitor()), static_cast<jlong>(content.size()));
    expectNothingPending();
    EXPECT_EQ(reports, chunks);
    EXPECT_EQ(readFile(destination), content);
    EXPECT_FALSE(exists(source));
}

TEST_F(CopyProgress, AMonitorThatSaysStopEndsTheCallWithTheCountAndNoException) {
    OtherVolumeDir other;
    struct Case {
        const char* name;
        bool move;
        int stopAt;
    } cases[] = {{"copy, first chunk", false, 1}, {"copy, third chunk", false, 3}, {"move, first chunk", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring destination = placeFor(c.move, other, L"target");
        if (destination.empty()) continue;
        const std::wstring source = scratch.writeFile(L"source", content);
        copyEngine().routineCalls.clear();
        reports.clear();
        host::Native<Copy>& op = c.move ? moveFile : copyFile;
        EXPECT_EQ(op(str(source), str(destination), false, monitor(c.stopAt)), 65536 * c.stopAt);
        expectNothingPending();
        EXPECT_EQ(reports.size(), static_cast<size_t>(c.stopAt));
        // Stopped, not cancelled: what the system leaves at the destination stays.
        ASSERT_FALSE(copyEngine().routineCalls.empty());
        EXPECT_EQ(copyEngine().routineCalls.back().answer, static_cast<DWORD>(PROGRESS_STOP));
        EXPECT_EQ(readFile(destination), content.substr(0, 65536 * c.stopAt));
        EXPECT_EQ(readFile(source), content);
        DeleteFileW(destination.c_str());
    }
}

TEST_F(CopyProgress, AMonitorThatRaisesEndsTheCallWithItsOwnException) {
    const std::wstring source = scratch.writeFile(L"source", content);
    EXPECT_EQ(copyFile(str(source), str(scratch / L"copy"), false, raisingMonitor()), 65536);
    expectThrown("java/lang/IllegalStateException", "monitor broke");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(copyEngine().routineCalls.back().answer, static_cast<DWORD>(PROGRESS_STOP));
}

// ERROR_REQUEST_ABORTED is the monitor's own stop only when the routine
// answered stop; an abort that nobody asked for is a failure like any other.
TEST_F(CopyProgress, AnAbortTheRoutineNeverAnsweredIsAFailure) {
    OtherVolumeDir other;
    struct Case {
        const char* name;
        bool move;
        bool monitored;
    } cases[] = {{"copy with a monitor", false, true},
                 {"copy without a monitor", false, false},
                 {"move to another volume with a monitor", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring destination = placeFor(c.move, other, L"target");
        if (destination.empty()) continue;
        const std::wstring source = scratch.writeFile(L"source", content);
        copyEngine().abortAfterChunks = 2;
        reports.clear();
        host::Native<Copy>& op = c.move ? moveFile : copyFile;
        op(str(source), str(destination), false, c.monitored ? monitor() : nullptr);
        expectThrown("java/io/IOException", testing_support::expectedSystemMessage(
                                                ERROR_REQUEST_ABORTED, c.move ? "MoveFile failed" : "CopyFile failed"));
        EXPECT_EQ(reports, (c.monitored ? std::vector<jlong>{65536, 65536} : std::vector<jlong>{}));
        EXPECT_EQ(readFile(source), content);
        DeleteFileW(destination.c_str());
    }
}

// The one report of a rename is a call into Java like every other: what it
// raises stays pending, and it is checked for before the native returns
// (the stand-in VM reports a native that returns with a call into Java
// unchecked, as a VM in checked mode does).
TEST_F(CopyProgress, ARenameWhoseReportRaisesLeavesTheMonitorsException) {
    const std::wstring source = scratch.writeFile(L"source", content);
    moveFile(str(source), str(scratch / L"renamed"), false, raisingMonitor());
    expectThrown("java/lang/IllegalStateException", "monitor broke");
    EXPECT_EQ(reports, std::vector<jlong>{static_cast<jlong>(content.size())});
    EXPECT_EQ(readFile(scratch / L"renamed"), content);
}

TEST_F(CopyProgress, ARenameReportsTheSizeOnceAndACopyOfNothingReportsNothing) {
    const std::wstring source = scratch.writeFile(L"source", content);
    EXPECT_EQ(moveFile(str(source), str(scratch / L"renamed"), false, monitor()), static_cast<jlong>(content.size()));
    expectNothingPending();
    EXPECT_EQ(reports, std::vector<jlong>{static_cast<jlong>(content.size())});
    EXPECT_TRUE(copyEngine().routineCalls.empty());

    reports.clear();
    const std::wstring empty = scratch.writeFile(L"empty", "");
    EXPECT_EQ(copyFile(str(empty), str(scratch / L"empty-copy"), false, monitor()), 0);
    expectNothingPending();
    EXPECT_TRUE(reports.empty());
}

TEST_F(CopyProgress, WithoutAMonitorTheSystemGetsNoRoutine) {
    const std::wstring source = scratch.writeFile(L"source", content);
    EXPECT_EQ(copyFile(str(source), str(scratch / L"copy"), false, nullptr), static_cast<jlong>(content.size()));
    EXPECT_FALSE(copyEngine().routineGiven);
    EXPECT_TRUE(copyEngine().routineCalls.empty());
    EXPECT_EQ(moveFile(str(source), str(scratch / L"moved"), false, nullptr), static_cast<jlong>(content.size()));
    EXPECT_FALSE(copyEngine().routineGiven);
    expectNothingPending();
}

// The flags word, on systems before and after major version 6.
namespace {

struct VersionAnswer {
    bool succeeds;
    DWORD major;
    DWORD sizeSeen;
};
VersionAnswer versionAnswer;

// Stands in for GetVersionExW: the contract's size check, then the version.
BOOL WINAPI standInGetVersionExW(LPOSVERSIONINFOW info) {
    versionAnswer.sizeSeen = info->dwOSVersionInfoSize;
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (!versionAnswer.succeeds) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    info->dwMajorVersion = versionAnswer.major;
    info->dwMinorVersion = 1;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

}  // namespace

TEST_F(CopyProgress, TheFlagsWordFollowsTheOperationTheBooleanAndTheSystemVersion) {
    host::ImportPatch version =
        dll.replaceImport("KERNEL32.dll", "GetVersionExW", reinterpret_cast<void*>(&standInGetVersionExW));
    const std::wstring source = scratch.writeFile(L"source", "x");
    const std::wstring destination = scratch / L"destination";
    struct Version {
        bool succeeds;
        DWORD major;
        DWORD added;
    } versions[] = {{true, 5, 0}, {true, 6, 0x800}, {true, 10, 0x800}, {false, 0, 0}};
    struct Case {
        bool move;
        bool failIfExists;
        DWORD flags;
    } cases[] = {{false, false, 0x0}, {false, true, 0x1}, {true, false, 0xB}, {true, true, 0xA}};
    for (const Version& v : versions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "major " << v.major << (v.succeeds ? "" : " (query fails)")
                                            << (c.move ? " move" : " copy") << " failIfExists " << c.failIfExists);
            versionAnswer = {v.succeeds, v.major, 0};
            DeleteFileW(destination.c_str());
            (c.move ? moveFile : copyFile)(str(source), str(destination), c.failIfExists, nullptr);
            expectNothingPending();
            if (c.move) MoveFileW(destination.c_str(), source.c_str());
            EXPECT_EQ(copyEngine().flags, c.flags | v.added);
            EXPECT_EQ(versionAnswer.sizeSeen, sizeof(OSVERSIONINFOW));
        }
    }
    EXPECT_EQ(copyEngine().copyCalls, 8);
    EXPECT_EQ(copyEngine().moveCalls, 8);
}

TEST_F(CopyProgress, WinesOwnVersionGivesTheFlagsItsMajorVersionCallsFor) {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    const std::wstring source = scratch.writeFile(L"source", "x");
    copyFile(str(source), str(scratch / L"destination"), true, nullptr);
    expectNothingPending();
    EXPECT_EQ(copyEngine().flags, info.dwMajorVersion >= 6 ? 0x801u : 0x1u) << "major " << info.dwMajorVersion;
}
