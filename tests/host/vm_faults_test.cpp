// Injected faults: which call fails, what it returns and what is pending.
#include "vm_test_support.h"

#include <functional>

namespace host {
namespace {

struct FaultCase {
    const char* name;
    std::function<void(Faults&)> arm;
    // Makes one call; true when it succeeded.
    std::function<bool(VmTest&, JNIEnv*)> call;
    int failingCall;      // of three calls, 1-based; 0: every call fails
    const char* pending;  // exception pending after a failed call, "" for none
};

using FaultTest = VmTest;

TEST_F(FaultTest, EachInjectedFaultFailsTheCallAsTheVmWould) {
    const FaultCase cases[] = {
        {"GetStringChars", [](Faults& f) { f.getStringCharsFailAt = 2; },
         [](VmTest& t, JNIEnv* e) {
             jstring s = t.stringRef("text");
             const jchar* c = e->GetStringChars(s, nullptr);
             if (c) e->ReleaseStringChars(s, c);
             return c != nullptr;
         },
         2, "java/lang/OutOfMemoryError"},
        {"NewObject", [](Faults& f) { f.newObjectFailAt = 3; },
         [](VmTest& t, JNIEnv*) { return t.fileInfo() != nullptr; }, 3,
         "java/lang/OutOfMemoryError"},
        {"NewObjectArray", [](Faults& f) { f.newObjectArrayFailAt = 1; },
         [](VmTest& t, JNIEnv* e) {
             return e->NewObjectArray(2, t.classRef("java/lang/String"), nullptr) != nullptr;
         },
         1, "java/lang/OutOfMemoryError"},
        {"NewString and NewStringUTF", [](Faults& f) { f.newStringFailAt = 2; },
         [](VmTest&, JNIEnv* e) {
             const jchar units[] = {'a', 'b'};
             return e->NewStringUTF("a") != nullptr && e->NewString(units, 2) != nullptr;
         },
         1, "java/lang/OutOfMemoryError"},
        {"FindClass", [](Faults& f) { f.missingClass = "com/vantrell/io/UrlEx"; },
         [](VmTest&, JNIEnv* e) { return e->FindClass("com/vantrell/io/UrlEx") != nullptr; }, 0,
         "java/lang/NoClassDefFoundError"},
        {"FindClass without exception",
         [](Faults& f) {
             f.missingClass = "com/vantrell/io/UrlEx";
             f.missingClassRaises = false;
         },
         [](VmTest&, JNIEnv* e) { return e->FindClass("com/vantrell/io/UrlEx") != nullptr; }, 0, ""},
        {"GetMethodID",
         [](Faults& f) {
             f.missingMethodClass = "com/vantrell/io/FileInfo";
             f.missingMethodName = "<init>";
         },
         [](VmTest& t, JNIEnv* e) {
             return e->GetMethodID(t.classRef("com/vantrell/io/FileInfo"), "<init>",
                                   "(Ljava/lang/String;IJJ)V") != nullptr;
         },
         0, "java/lang/NoSuchMethodError"},
        {"GetMethodID without exception",
         [](Faults& f) {
             f.missingMethodClass = "com/vantrell/io/FileInfo";
             f.missingMethodName = "<init>";
             f.missingMethodRaises = false;
         },
         [](VmTest& t, JNIEnv* e) {
             return e->GetMethodID(t.classRef("com/vantrell/io/FileInfo"), "<init>",
                                   "(Ljava/lang/String;IJJ)V") != nullptr;
         },
         0, ""},
        {"EnsureLocalCapacity", [](Faults& f) { f.ensureLocalCapacityFails = true; },
         [](VmTest&, JNIEnv* e) { return e->EnsureLocalCapacity(8) == JNI_OK; },
         0, "java/lang/OutOfMemoryError"},
        {"GetLongArrayElements", [](Faults& f) { f.getLongArrayElementsFails = true; },
         [](VmTest& t, JNIEnv* e) {
             auto a = static_cast<jlongArray>(t.vm.newLocal(t.vm.newLongArray({1})));
             jlong* p = e->GetLongArrayElements(a, nullptr);
             if (p) e->ReleaseLongArrayElements(a, p, JNI_ABORT);
             return p != nullptr;
         },
         0, "java/lang/OutOfMemoryError"},
        {"NewGlobalRef", [](Faults& f) { f.newGlobalRefFails = true; },
         [](VmTest& t, JNIEnv* e) { return e->NewGlobalRef(t.stringRef("text")) != nullptr; }, 0, ""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        vm.pushFrame();
        c.call(*this, env);  // calls before the fault is set do not count
        vm.faults = Faults();
        c.arm(vm.faults);
        for (int i = 1; i <= 3; ++i) {
            bool fails = c.failingCall == 0 || c.failingCall == i;
            EXPECT_EQ(c.call(*this, env), !fails) << "call " << i;
            EXPECT_EQ(vm.pendingClassName(), fails ? c.pending : "") << "call " << i;
            vm.clearPendingException();
        }
        vm.faults = Faults();
        vm.popFrame();
    }
    EXPECT_NO_VIOLATIONS();
}

TEST_F(FaultTest, EnsureLocalCapacityFailureIsNegative) {
    vm.faults.ensureLocalCapacityFails = true;
    EXPECT_LT(env->EnsureLocalCapacity(8), 0);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
}

TEST_F(FaultTest, FiredFaultCanBeArmedAgain) {
    jstring s = stringRef("text");
    vm.faults.getStringCharsFailAt = 1;
    EXPECT_EQ(env->GetStringChars(s, nullptr), nullptr);
    vm.clearPendingException();
    EXPECT_EQ(vm.faults.getStringCharsFailAt, 0);
    vm.faults.getStringCharsFailAt = 1;
    EXPECT_EQ(env->GetStringChars(s, nullptr), nullptr);
}

}  // namespace
}  // namespace host
