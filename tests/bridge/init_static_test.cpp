// nInitStatic through the DLL: which Java classes it binds, in which order,
// and what a failure leaves pending. The state it sets lasts for the
// process, so each test needs a process of its own (as ctest runs them).
#include "java_side.h"
#include "support/dll_test.h"

using testing_support::DllTest;

class InitStatic : public DllTest {
protected:
    void callInitStatic() { dll.native<natives::nInitStatic>()(); }
};

TEST_F(InitStatic, BindsAllSixPairsOnceAndThenDoesNothing) {
    REQUIRE_FRESH_PROCESS();
    const size_t globalsBefore = vm.liveGlobalRefs();
    vm.resetStats();
    callInitStatic();
    expectNothingPending();
    EXPECT_EQ(vm.jniCalls("FindClass"), 6u);
    EXPECT_EQ(vm.jniCalls("GetMethodID"), 6u);
    EXPECT_EQ(vm.liveGlobalRefs(), globalsBefore + 6);

    vm.resetStats();
    callInitStatic();
    EXPECT_EQ(vm.jniCalls(), 0u);
    expectNothingPending();
}

TEST_F(InitStatic, MissingUrlExFailsAfterTheFirstFourAndIsNeverRetried) {
    REQUIRE_FRESH_PROCESS();
    const size_t globalsBefore = vm.liveGlobalRefs();
    vm.faults.missingClass = javaside::urlEx.className;
    vm.resetStats();
    callInitStatic();
    EXPECT_EQ(vm.pendingClassName(), "java/lang/NoClassDefFoundError");
    vm.clearPendingException();
    EXPECT_EQ(vm.jniCalls("FindClass"), 5u);  // Principal is not attempted
    EXPECT_EQ(vm.jniCalls("GetMethodID"), 4u);
    EXPECT_EQ(vm.liveGlobalRefs(), globalsBefore + 4);  // resolved pairs are kept

    vm.faults = host::Faults{};
    vm.resetStats();
    callInitStatic();
    EXPECT_EQ(vm.jniCalls(), 0u);
    expectNothingPending();
}

struct FailureCase {
    const char* name;
    void (*inject)(host::Faults&);
    const char* pendingClass;  // "" for nothing pending
    const char* message;       // checked when the library raised it
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class InitStaticFailure : public InitStatic, public testing::WithParamInterface<FailureCase> {};

TEST_P(InitStaticFailure, LeavesTheFirstFailurePending) {
    REQUIRE_FRESH_PROCESS();
    const FailureCase& c = GetParam();
    c.inject(vm.faults);
    callInitStatic();
    EXPECT_EQ(vm.pendingClassName(), c.pendingClass);
    if (*c.message) {
        EXPECT_EQ(vm.pendingMessage(), c.message);
    }
    vm.clearPendingException();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitStaticFailure,
    testing::Values(
        FailureCase{"ClassMissingWithError", [](host::Faults& f) { f.missingClass = javaside::fileInfoEx.className; },
                    "java/lang/NoClassDefFoundError", ""},
        FailureCase{"ClassMissingSilently",
                    [](host::Faults& f) {
                        f.missingClass = javaside::principal.className;
                        f.missingClassRaises = false;
                    },
                    "java/lang/IllegalStateException", "Cannot find class com/vantrell/io/Principal"},
        FailureCase{"MethodMissingWithError",
                    [](host::Faults& f) {
                        f.missingMethodClass = javaside::isCanceled.className;
                        f.missingMethodName = javaside::isCanceled.member;
                    },
                    "java/lang/NoSuchMethodError", ""},
        FailureCase{"MethodMissingSilently",
                    [](host::Faults& f) {
                        f.missingMethodClass = javaside::bytesTransferred.className;
                        f.missingMethodName = javaside::bytesTransferred.member;
                        f.missingMethodRaises = false;
                    },
                    "java/lang/IllegalStateException",
                    "Cannot find method com/vantrell/interfaces/ISyncProgressMonitor.bytesTransferred(J)Z"},
        FailureCase{"NoLocalCapacity", [](host::Faults& f) { f.failCall(1, {"EnsureLocalCapacity"}, true); },
                    "java/lang/OutOfMemoryError", ""},
        FailureCase{"NoGlobalReference", [](host::Faults& f) { f.failCall(1, {"NewGlobalRef"}, true); }, "", ""}),
    [](const testing::TestParamInfo<FailureCase>& test) { return std::string(test.param.name); });
