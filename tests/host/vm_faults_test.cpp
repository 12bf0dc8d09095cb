// Injected faults: which call fails, what it returns and what is pending.
#include "java_side.h"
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
        {"GetStringChars", [](Faults& f) { f.failCall(2, {"GetStringChars"}); },
         [](VmTest& t, JNIEnv* e) {
             jstring s = t.stringRef("text");
             const jchar* c = e->GetStringChars(s, nullptr);
             if (c) e->ReleaseStringChars(s, c);
             return c != nullptr;
         },
         2, "java/lang/OutOfMemoryError"},
        {"NewObject",
         [](Faults& f) {
             f.failCall(3, {"NewObject", "NewObjectV", "NewObjectA"});
         },
         [](VmTest& t, JNIEnv*) { return t.fileInfo() != nullptr; }, 3, "java/lang/OutOfMemoryError"},
        {"NewObjectArray", [](Faults& f) { f.failCall(1, {"NewObjectArray"}); },
         [](VmTest& t, JNIEnv* e) { return e->NewObjectArray(2, t.classRef("java/lang/String"), nullptr) != nullptr; },
         1, "java/lang/OutOfMemoryError"},
        {"NewString and NewStringUTF",
         [](Faults& f) {
             f.failCall(2, {"NewString", "NewStringUTF"});
         },
         [](VmTest&, JNIEnv* e) {
             const jchar units[] = {'a', 'b'};
             return e->NewStringUTF("a") != nullptr && e->NewString(units, 2) != nullptr;
         },
         1, "java/lang/OutOfMemoryError"},
        {"FindClass", [](Faults& f) { f.missingClass = javaside::urlEx.className; },
         [](VmTest&, JNIEnv* e) { return e->FindClass(javaside::urlEx.className) != nullptr; }, 0,
         "java/lang/NoClassDefFoundError"},
        {"FindClass without exception",
         [](Faults& f) {
             f.missingClass = javaside::urlEx.className;
             f.missingClassRaises = false;
         },
         [](VmTest&, JNIEnv* e) { return e->FindClass(javaside::urlEx.className) != nullptr; }, 0, ""},
        {"GetMethodID",
         [](Faults& f) {
             f.missingMethodClass = javaside::fileInfo.className;
             f.missingMethodName = "<init>";
         },
         [](VmTest& t, JNIEnv* e) {
             return e->GetMethodID(t.classRef(javaside::fileInfo.className), "<init>", javaside::fileInfo.signature) !=
                    nullptr;
         },
         0, "java/lang/NoSuchMethodError"},
        {"GetMethodID without exception",
         [](Faults& f) {
             f.missingMethodClass = javaside::fileInfo.className;
             f.missingMethodName = "<init>";
             f.missingMethodRaises = false;
         },
         [](VmTest& t, JNIEnv* e) {
             return e->GetMethodID(t.classRef(javaside::fileInfo.className), "<init>", javaside::fileInfo.signature) !=
                    nullptr;
         },
         0, ""},
        {"EnsureLocalCapacity", [](Faults& f) { f.failCall(1, {"EnsureLocalCapacity"}, true); },
         [](VmTest&, JNIEnv* e) { return e->EnsureLocalCapacity(8) == JNI_OK; }, 0, "java/lang/OutOfMemoryError"},
        {"GetLongArrayElements", [](Faults& f) { f.failCall(1, {"GetLongArrayElements"}, true); },
         [](VmTest& t, JNIEnv* e) {
             auto a = static_cast<jlongArray>(t.vm.newLocal(t.vm.newLongArray({1})));
             jlong* p = e->GetLongArrayElements(a, nullptr);
             if (p) e->ReleaseLongArrayElements(a, p, JNI_ABORT);
             return p != nullptr;
         },
         0, "java/lang/OutOfMemoryError"},
        {"NewGlobalRef", [](Faults& f) { f.failCall(1, {"NewGlobalRef"}, true); },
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
    vm.faults.failCall(1, {"EnsureLocalCapacity"}, true);
    EXPECT_LT(env->EnsureLocalCapacity(8), 0);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
}

TEST_F(FaultTest, FiredFaultCanBeArmedAgain) {
    jstring s = stringRef("text");
    vm.faults.failCall(1, {"GetStringChars"});
    EXPECT_EQ(env->GetStringChars(s, nullptr), nullptr);
    vm.clearPendingException();
    EXPECT_EQ(vm.faults.failCallAt, 0);
    vm.faults.failCall(1, {"GetStringChars"});
    EXPECT_EQ(env->GetStringChars(s, nullptr), nullptr);
}

// The general fault, once for each kind of function it can fail: the call
// fails as in a real VM, is named, and only such calls are counted.
struct GeneralFaultCase {
    const char* function;
    // Makes one call of `function`; true when it succeeded.
    std::function<bool(VmTest&, JNIEnv*)> call;
    const char* pending;  // "" for nothing pending
};

class GeneralFaultTest : public VmTest {
public:
    GeneralFaultTest() {
        Class* cls = vm.defineClass("test/Counter");
        vm.defineMethod(cls, "next", "()J",
                        [](Vm&, Object*, const std::vector<Value>&) { return Value::longValue(7); });
        vm.defineMethod(cls, "make", "()I", [](Vm&, Object*, const std::vector<Value>&) {
              return Value::integer(3);
          })->isStatic = true;
    }
    jclass counter() { return classRef("test/Counter"); }
};

TEST_F(GeneralFaultTest, FailsEachKindOfFallibleCallAsTheVmWould) {
    const char* oom = "java/lang/OutOfMemoryError";
    const GeneralFaultCase cases[] = {
        {"FindClass", [](VmTest&, JNIEnv* e) { return e->FindClass("java/lang/String") != nullptr; },
         "java/lang/NoClassDefFoundError"},
        {"GetMethodID",
         [](VmTest& t, JNIEnv* e) {
             return e->GetMethodID(t.classRef(javaside::fileInfo.className), "<init>", javaside::fileInfo.signature) !=
                    nullptr;
         },
         "java/lang/NoSuchMethodError"},
        {"GetStaticMethodID",
         [](VmTest& t, JNIEnv* e) {
             return e->GetStaticMethodID(t.classRef("test/Counter"), "make", "()I") != nullptr;
         },
         "java/lang/NoSuchMethodError"},
        {"NewGlobalRef", [](VmTest& t, JNIEnv* e) { return e->NewGlobalRef(t.stringRef("g")) != nullptr; }, ""},
        {"NewWeakGlobalRef", [](VmTest& t, JNIEnv* e) { return e->NewWeakGlobalRef(t.stringRef("w")) != nullptr; },
         oom},
        {"AllocObject", [](VmTest& t, JNIEnv* e) { return e->AllocObject(t.classRef("test/Counter")) != nullptr; },
         oom},
        {"NewObjectV", [](VmTest& t, JNIEnv*) { return t.fileInfo() != nullptr; },
         oom},  // jni.h: NewObject calls NewObjectV
        {"NewObjectArray",
         [](VmTest& t, JNIEnv* e) { return e->NewObjectArray(1, t.classRef("java/lang/String"), nullptr) != nullptr; },
         oom},
        {"NewLongArray", [](VmTest&, JNIEnv* e) { return e->NewLongArray(2) != nullptr; }, oom},
        {"NewString",
         [](VmTest&, JNIEnv* e) {
             const jchar unit = 'a';
             return e->NewString(&unit, 1) != nullptr;
         },
         oom},
        {"NewStringUTF", [](VmTest&, JNIEnv* e) { return e->NewStringUTF("a") != nullptr; }, oom},
        {"GetStringChars",
         [](VmTest& t, JNIEnv* e) {
             jstring s = t.stringRef("c");
             const jchar* c = e->GetStringChars(s, nullptr);
             if (c) e->ReleaseStringChars(s, c);
             return c != nullptr;
         },
         oom},
        {"GetStringUTFChars",
         [](VmTest& t, JNIEnv* e) {
             jstring s = t.stringRef("u");
             const char* c = e->GetStringUTFChars(s, nullptr);
             if (c) e->ReleaseStringUTFChars(s, c);
             return c != nullptr;
         },
         oom},
        {"GetStringCritical",
         [](VmTest& t, JNIEnv* e) {
             jstring s = t.stringRef("k");
             const jchar* c = e->GetStringCritical(s, nullptr);
             if (c) e->ReleaseStringCritical(s, c);
             return c != nullptr;
         },
         oom},
        {"GetLongArrayElements",
         [](VmTest& t, JNIEnv* e) {
             auto a = static_cast<jlongArray>(t.vm.newLocal(t.vm.newLongArray({1})));
             jlong* p = e->GetLongArrayElements(a, nullptr);
             if (p) e->ReleaseLongArrayElements(a, p, JNI_ABORT);
             return p != nullptr;
         },
         oom},
        {"GetPrimitiveArrayCritical",
         [](VmTest& t, JNIEnv* e) {
             auto a = static_cast<jlongArray>(t.vm.newLocal(t.vm.newLongArray({1})));
             void* p = e->GetPrimitiveArrayCritical(a, nullptr);
             if (p) e->ReleasePrimitiveArrayCritical(a, p, JNI_ABORT);
             return p != nullptr;
         },
         oom},
        {"EnsureLocalCapacity", [](VmTest&, JNIEnv* e) { return e->EnsureLocalCapacity(4) == JNI_OK; }, oom},
        {"PushLocalFrame",
         [](VmTest&, JNIEnv* e) {
             if (e->PushLocalFrame(4) < 0) return false;
             e->PopLocalFrame(nullptr);
             return true;
         },
         oom},
        {"ThrowNew",
         [](VmTest& t, JNIEnv* e) {
             jclass cls = t.classRef("java/io/IOException");
             const bool thrown = e->ThrowNew(cls, "m") == JNI_OK;
             if (thrown && t.vm.pendingClassName() == "java/io/IOException") t.vm.clearPendingException();
             return thrown;
         },
         oom},
        {"CallLongMethodV",
         [](VmTest& t, JNIEnv* e) {
             jclass cls = t.classRef("test/Counter");
             const bool answered = e->CallLongMethod(e->AllocObject(cls), e->GetMethodID(cls, "next", "()J")) == 7;
             return !e->ExceptionCheck() && answered;
         },
         "java/lang/RuntimeException"},
        {"CallStaticIntMethodA",
         [](VmTest& t, JNIEnv* e) {
             jclass cls = t.classRef("test/Counter");
             const bool answered = e->CallStaticIntMethodA(cls, e->GetStaticMethodID(cls, "make", "()I"), nullptr) == 3;
             return !e->ExceptionCheck() && answered;
         },
         "java/lang/RuntimeException"},
    };
    for (const GeneralFaultCase& c : cases) {
        SCOPED_TRACE(c.function);
        vm.pushFrame();
        ASSERT_TRUE(c.call(*this, env));  // without a fault it works
        vm.resetStats();
        c.call(*this, env);
        const uint64_t calls = vm.fallibleCalls();  // the call and the ones it needs set up
        ASSERT_GE(calls, 1u);
        vm.resetStats();
        vm.faults.failCallAt = static_cast<int>(calls);
        EXPECT_FALSE(c.call(*this, env));
        EXPECT_EQ(vm.pendingClassName(), c.pending);
        if (*c.pending) {
            EXPECT_EQ(vm.pendingMessage(), std::string("injected fault in ") + c.function);
        }
        EXPECT_EQ(vm.faultedFunction(), c.function);
        EXPECT_EQ(vm.faults.failCallAt, 0);
        vm.clearPendingException();
        vm.popFrame();
    }
    EXPECT_NO_VIOLATIONS();
}

TEST_F(GeneralFaultTest, CountsOnlyCallsThatCanFailAndFailsTheNthOnce) {
    jstring s = stringRef("text");
    vm.resetStats();
    EXPECT_EQ(env->GetStringLength(s), 4);
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(env->NewStringUTF("x"));
    jclass cls = env->FindClass("java/lang/String");
    EXPECT_NE(env->GetObjectClass(s), nullptr);
    EXPECT_EQ(vm.fallibleCalls(), 2u);  // NewStringUTF and FindClass
    EXPECT_EQ(vm.faultedFunction(), "");

    vm.faults.failCallAt = 2;
    EXPECT_NE(env->NewObjectArray(1, cls, nullptr), nullptr);
    EXPECT_EQ(env->NewObjectArray(1, cls, nullptr), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
    vm.clearPendingException();
    EXPECT_NE(env->NewObjectArray(1, cls, nullptr), nullptr);  // once only
    EXPECT_EQ(vm.fallibleCalls(), 5u);
    EXPECT_EQ(vm.faultedFunction(), "NewObjectArray");

    vm.resetStats();
    EXPECT_EQ(vm.fallibleCalls(), 0u);
    EXPECT_EQ(vm.faultedFunction(), "");
}

}  // namespace
}  // namespace host
