// The InitState and the readiness guard, on the library's own code.
#include "bridge/jni_support.h"
#include "java_side.h"
#include "support/dll_test.h"

using namespace vantrell;

namespace {

class StartUp : public testing::Test {
protected:
    host::Vm& vm = host::Vm::shared();
    void SetUp() override {
        initState = InitState::NotTried;
        javaBindings = JavaBindings{};
        vm.faults = host::Faults{};
        vm.clearPendingException();
        vm.clearViolations();
    }
    void TearDown() override {
        for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
        vm.faults = host::Faults{};
        vm.clearPendingException();
        initState = InitState::NotTried;
    }
};

}  // namespace

TEST_F(StartUp, ReadyAfterAllSixBindings) {
    initialise(vm.env());
    EXPECT_EQ(initState.load(), InitState::Ready);
    EXPECT_TRUE(requireReady(vm.env()));
    EXPECT_EQ(vm.pendingException(), nullptr);
    for (const ClassAndMethod* p : {&javaBindings.fileInfo, &javaBindings.fileInfoEx, &javaBindings.isCanceled,
                                    &javaBindings.bytesTransferred, &javaBindings.urlEx, &javaBindings.principal}) {
        EXPECT_NE(p->cls.get(), nullptr);
        EXPECT_NE(p->method, nullptr);
    }
}

TEST_F(StartUp, FailedStopsAtTheFirstMissingPairAndStays) {
    vm.faults.missingClass = javaside::urlEx.className;
    initialise(vm.env());
    vm.clearPendingException();
    EXPECT_EQ(initState.load(), InitState::Failed);
    EXPECT_NE(javaBindings.bytesTransferred.method, nullptr);
    EXPECT_EQ(javaBindings.urlEx.cls.get(), nullptr);
    EXPECT_EQ(javaBindings.principal.cls.get(), nullptr);

    vm.faults = host::Faults{};
    initialise(vm.env());
    EXPECT_EQ(initState.load(), InitState::Failed);
    EXPECT_FALSE(requireReady(vm.env()));
    EXPECT_EQ(vm.pendingClassName(), "java/lang/IllegalStateException");
    EXPECT_EQ(vm.pendingMessage(), "Not initialized");
}

TEST_F(StartUp, AFailedGlobalReferenceFillsNeitherSlot) {
    vm.faults.failCall(1, {"NewGlobalRef"}, true);
    PermanentGlobalRef<jclass> cls(reinterpret_cast<jclass>(1));
    jmethodID method = reinterpret_cast<jmethodID>(1);
    EXPECT_FALSE(bindClassAndMethod(vm.env(), javaside::fileInfo.className, "<init>", javaside::fileInfo.signature,
                                    &cls, &method));
    EXPECT_EQ(cls.get(), reinterpret_cast<jclass>(1));
    EXPECT_EQ(method, reinterpret_cast<jmethodID>(1));
    EXPECT_EQ(vm.pendingException(), nullptr);
}

TEST_F(StartUp, GuardRaisesNothingOverAPendingException) {
    vm.throwNew("java/lang/RuntimeException", "earlier");
    EXPECT_FALSE(requireReady(vm.env()));
    EXPECT_EQ(vm.pendingMessage(), "earlier");
}
