// nInitStatic swept as the other natives are (sweep.h), but its outcome
// lasts for the process and a failed start-up is never retried: each
// failure point runs in a process of its own. The test runs its own
// executable again, filtered to itself, with the point in the environment
// variable VANTRELL_INIT_SWEEP_POINT (0: count the fallible calls); the
// child checks its point and exits with the test's result.
#include "sweep.h"

#include "support/dll_test.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using reliability::Caller;
using reliability::Footprint;

namespace {

constexpr wchar_t kPointVariable[] = L"VANTRELL_INIT_SWEEP_POINT";
constexpr char kTestName[] = "InitStaticSweep.EveryFallibleCallFailsCleanlyInAProcessOfItsOwn";

struct ChildRun {
    DWORD exitCode = 1;
    std::string output;
};

// This executable again, run to its end with the point set, its output read.
ChildRun runChild(int point) {
    ChildRun run;
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=" + testing_support::toWide(kTestName);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    SetEnvironmentVariableW(kPointVariable, std::to_wstring(point).c_str());
    const BOOL started =
        CreateProcessW(exe, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(kPointVariable, nullptr);
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) run.output.append(buffer, n);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

// The number after `label` in the child's output, or -1.
long valueAfter(const std::string& output, const std::string& label) {
    const size_t at = output.find(label);
    return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + label.size(), nullptr, 10);
}

std::string wordAfter(const std::string& output, const std::string& label) {
    const size_t at = output.find(label);
    if (at == std::string::npos) return "";
    const size_t start = at + label.size();
    return output.substr(start, output.find_first_of("\r\n", start) - start);
}

// The child's part: one run of nInitStatic in a fresh process.
void sweepPoint(int point) {
    host::Vm& vm = host::Vm::shared();
    host::Library& dll = host::Library::shared();
    ASSERT_EQ(host::nativeCallsInProcess(), 0) << "needs a process of its own";
    Caller caller(vm, dll);
    {
        // What the process makes once, before the baseline: the VM's thread
        // environment, the loader's first call (of a native that neither
        // needs nor changes the start-up state), an exception, a trace.
        SCOPED_TRACE("warm-up");
        caller.helper<natives::nFindCloseChangeNotification>(jlong(0));
        vm.throwNew("java/lang/IllegalStateException", "warm-up");
        vm.clearPendingException();
    }
    vm.clearViolations();
    const Footprint before = Footprint::take(vm, nullptr);
    caller.failAt = point;
    caller.swept<natives::nInitStatic>();
    const reliability::CallRecord& r = caller.record;
    const auto globalRefsMade =
        static_cast<size_t>(vm.jniCalls("NewGlobalRef") - (r.faulted == "NewGlobalRef" ? 1 : 0));
    for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
    EXPECT_EQ(r.leftoverLocals, 0) << "local references left behind";
    if (point == 0) {
        EXPECT_EQ(r.pendingClass, "") << r.pendingMessage;
        std::printf("init points: %llu\n", static_cast<unsigned long long>(r.fallibleCalls));
        return;
    }
    ASSERT_FALSE(r.faulted.empty()) << "the fault did not fire";
    std::printf("init point %d: %s\n", point, r.faulted.c_str());
    if (r.faulted != "NewGlobalRef") {
        EXPECT_EQ(r.pendingMessage, "injected fault in " + r.faulted) << r.pendingClass;
    }
    // The pairs bound before the failure keep their global references; nothing else is held.
    Footprint expected = before;
    expected.globalRefs += globalRefsMade;
    EXPECT_EQ(Footprint::take(vm, nullptr), expected);

    // Failed for good: never retried, and every guarded native refuses.
    vm.resetStats();
    dll.native<natives::nInitStatic>()();
    EXPECT_EQ(vm.jniCalls(), 0u);
    EXPECT_EQ(dll.native<natives::nGetFileInfo>()(vm.newString(std::string("C:\\")), nullptr, 0), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/IllegalStateException");
    EXPECT_EQ(vm.pendingMessage(), "Not initialized");
    vm.clearPendingException();
}

TEST(InitStaticSweep, EveryFallibleCallFailsCleanlyInAProcessOfItsOwn) {
    if (const char* point = std::getenv("VANTRELL_INIT_SWEEP_POINT")) {
        sweepPoint(std::atoi(point));
        return;
    }
    const ChildRun counted = runChild(0);
    ASSERT_EQ(counted.exitCode, 0u) << counted.output;
    reliability::SweepReport report;
    const long points = valueAfter(counted.output, "init points: ");
    ASSERT_GT(points, 0) << counted.output;
    report.points = static_cast<uint64_t>(points);
    for (long point = 1; point <= points; ++point) {
        const ChildRun run = runChild(static_cast<int>(point));
        EXPECT_EQ(run.exitCode, 0u) << "failure point " << point << ":\n" << run.output;
        const std::string faulted = wordAfter(run.output, "init point " + std::to_string(point) + ": ");
        if (!faulted.empty()) report.functionsHit.insert(faulted);
    }
    reliability::printRow("nInitStatic", "AllSixPairs", report);
}

}  // namespace
