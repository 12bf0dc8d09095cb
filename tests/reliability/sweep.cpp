#include "sweep.h"

#include "support/process_handles.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace reliability {

namespace {

BOOL CALLBACK countProperty(HWND, LPWSTR, HANDLE, ULONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

Footprint Footprint::take(host::Vm& vm, HWND window) {
    Footprint f;
    f.globalRefs = vm.liveGlobalRefs();
    f.heldBuffers = vm.heldBuffers();
    f.handles = testing_support::kernelHandleCount();
    // Both 0 under Wine, which does not count them (ERROR_CALL_NOT_IMPLEMENTED).
    f.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    f.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (window) {
        f.windowProcedure = GetWindowLongPtrW(window, GWLP_WNDPROC);
        EnumPropsExW(window, countProperty, reinterpret_cast<LPARAM>(&f.windowProperties));
    }
    return f;
}

std::string Footprint::describe() const {
    char text[256];
    std::snprintf(text, sizeof text,
                  "global refs %zu, held buffers %zu, handles %lu, GDI %lu, USER %lu, window procedure %#llx, "
                  "window properties %d",
                  globalRefs, heldBuffers, static_cast<unsigned long>(handles), static_cast<unsigned long>(gdiObjects),
                  static_cast<unsigned long>(userObjects), static_cast<unsigned long long>(windowProcedure),
                  windowProperties);
    return text;
}

void Caller::finish(bool underTest, size_t localsBefore, bool objectResult) {
    if (!underTest) {
        EXPECT_EQ(vm_.pendingClassName(), "") << "a helper native raised: " << vm_.pendingMessage();
        vm_.clearPendingException();
        return;
    }
    record.made = true;
    if (logCalls) record.calls = vm_.stopCallLog();
    record.fallibleCalls = vm_.fallibleCalls();
    record.faulted = vm_.faultedFunction();
    record.pendingClass = vm_.pendingClassName();
    record.pendingMessage = vm_.pendingMessage();
    record.leftoverLocals =
        static_cast<long>(vm_.liveLocalRefs()) - static_cast<long>(localsBefore) - (objectResult ? 1 : 0);
    vm_.faults.failCallAt = 0;
    vm_.clearPendingException();
}

namespace {

// The failures a fault can leave without an exception of its own.
bool raisesNothing(const std::string& function) { return function == "NewGlobalRef"; }

CallRecord runOnce(host::Vm& vm, host::Library& dll, const Scenario& scenario, int failAt, Verdict* verdict) {
    Caller caller(vm, dll);
    caller.failAt = failAt;
    *verdict = scenario.run(caller);
    EXPECT_TRUE(caller.record.made) << "the scenario never called the native under test";
    for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
    vm.clearViolations();
    vm.faults.failCallAt = 0;
    return caller.record;
}

}  // namespace

SweepReport sweep(host::Vm& vm, host::Library& dll, const Scenario& scenario, HWND window) {
    SweepReport report;
    Verdict verdict;
    {
        // Lets the system make what it makes once per process, and GoogleTest
        // the lock of its traces (a handle, made on first use).
        SCOPED_TRACE("warm-up");
        runOnce(vm, dll, scenario, 0, &verdict);
    }
    const Footprint start = Footprint::take(vm, window);
    const CallRecord counted = runOnce(vm, dll, scenario, 0, &verdict);
    const bool failurePath = *scenario.raises != '\0';
    EXPECT_TRUE(failurePath ? verdict.placeholder : verdict.success) << "the run did not end as it should";
    EXPECT_EQ(counted.pendingClass, scenario.raises) << counted.pendingMessage;
    EXPECT_EQ(counted.leftoverLocals, 0) << "local references left behind without a fault";
    EXPECT_EQ(Footprint::take(vm, window), start) << "the run without a fault changed the footprint";
    if (testing::Test::HasFailure()) return report;
    report.points = counted.fallibleCalls;

    for (uint64_t point = 1; point <= report.points; ++point) {
        const Footprint before = Footprint::take(vm, window);
        const CallRecord r = runOnce(vm, dll, scenario, static_cast<int>(point), &verdict);
        SCOPED_TRACE("failure point " + std::to_string(point) + " of " + std::to_string(report.points) + ": " +
                     (r.faulted.empty() ? std::string("not reached") : r.faulted));
        if (r.faulted.empty()) {
            ADD_FAILURE() << "the fault did not fire: the run made " << r.fallibleCalls << " fallible calls";
            continue;
        }
        report.functionsHit.insert(r.faulted);
        if (raisesNothing(r.faulted)) {
            EXPECT_EQ(r.pendingClass, "") << r.pendingMessage;
        } else {
            // The VM's own exception, not replaced by one of the library's.
            EXPECT_EQ(r.pendingMessage, "injected fault in " + r.faulted) << r.pendingClass;
            EXPECT_TRUE(verdict.placeholder) << "an exception is pending but the result is no placeholder";
        }
        EXPECT_EQ(r.leftoverLocals, 0) << "local references left behind";
        const Footprint after = Footprint::take(vm, window);
        EXPECT_EQ(after, before) << "before: " << before.describe() << "\nafter:  " << after.describe();
    }
    return report;
}

void printRow(const char* native, const char* scenario, const SweepReport& report) {
    std::string functions;
    for (const std::string& f : report.functionsHit) functions += (functions.empty() ? "" : " ") + f;
    std::printf("swept | %-30s | %-36s | %4llu | %s\n", native, scenario,
                static_cast<unsigned long long>(report.points), functions.c_str());
    std::fflush(stdout);
}

}  // namespace reliability
