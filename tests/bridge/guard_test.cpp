// Every guarded native, called before nInitStatic, refuses with
// "Not initialized" before it touches an argument or the system, and
// returns its placeholder. Which natives have the guard, the table says.
#include "guarded_calls.h"

using testing_support::DllTest;

std::vector<GuardedCall>& guardedCalls() {
    static std::vector<GuardedCall> calls;
    return calls;
}

namespace {

class Guard : public DllTest {};

}  // namespace

TEST_F(Guard, EveryGuardedNativeOfTheTableIsCoveredAndNoOther) {
    for (const host::NativeEntry& e : host::nativesTable()) {
        bool covered = false;
        for (const GuardedCall& c : guardedCalls()) covered = covered || c.method == e.method;
        EXPECT_EQ(covered, e.guarded) << e.method
                                      << (e.guarded ? " has no row in guardedCalls()"
                                                    : " is open in the table but has a row");
    }
}

TEST_F(Guard, RefusesBeforeInitialisationWithoutTouchingArguments) {
    REQUIRE_FRESH_PROCESS();
    for (const GuardedCall& c : guardedCalls()) {
        SCOPED_TRACE(c.method);
        vm.resetStats();
        EXPECT_TRUE(c.call(dll, vm));
        expectThrown("java/lang/IllegalStateException", "Not initialized");
        // ExceptionCheck, FindClass, ThrowNew, DeleteLocalRef: the guard's raise and nothing else.
        EXPECT_EQ(vm.jniCalls(), 4u);
    }
}

TEST_F(Guard, LeavesAnExceptionAlreadyPendingAlone) {
    REQUIRE_FRESH_PROCESS();
    for (const GuardedCall& c : guardedCalls()) {
        SCOPED_TRACE(c.method);
        vm.throwNew("java/lang/RuntimeException", "earlier");
        vm.resetStats();
        EXPECT_TRUE(c.call(dll, vm));
        expectThrown("java/lang/RuntimeException", "earlier");
        EXPECT_EQ(vm.jniCalls(), 1u);  // ExceptionCheck
    }
}

TEST_F(Guard, RefusesAfterAFailedStartUp) {
    REQUIRE_FRESH_PROCESS();
    vm.faults.missingClass = "com/vantrell/io/UrlEx";
    dll.native<natives::nInitStatic>()();
    vm.clearPendingException();
    vm.faults = host::Faults{};
    for (const GuardedCall& c : guardedCalls()) {
        SCOPED_TRACE(c.method);
        EXPECT_TRUE(c.call(dll, vm));
        expectThrown("java/lang/IllegalStateException", "Not initialized");
    }
}
