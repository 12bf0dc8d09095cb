// Calling discipline: pending exceptions, critical regions, functions the
// VM does not offer, and call counting.
#include "java_side.h"
#include "vm_test_support.h"

#include <functional>

namespace host {
namespace {

struct PendingCase {
    const char* function;
    std::function<bool(JNIEnv*, jstring, jclass, jmethodID, jobject)> callReturnsSomething;
};

TEST_F(VmTest, CallWithExceptionPendingIsReportedAndDoesNothing) {
    const PendingCase cases[] = {
        {"FindClass",
         [](JNIEnv* e, jstring, jclass, jmethodID, jobject) { return e->FindClass("java/lang/String") != nullptr; }},
        {"GetStringLength",
         [](JNIEnv* e, jstring s, jclass, jmethodID, jobject) { return e->GetStringLength(s) != 0; }},
        {"GetStringChars",
         [](JNIEnv* e, jstring s, jclass, jmethodID, jobject) { return e->GetStringChars(s, nullptr) != nullptr; }},
        {"NewStringUTF",
         [](JNIEnv* e, jstring, jclass, jmethodID, jobject) { return e->NewStringUTF("x") != nullptr; }},
        {"GetMethodID",
         [](JNIEnv* e, jstring, jclass c, jmethodID, jobject) {
             return e->GetMethodID(c, javaside::isCanceled.member, javaside::isCanceled.signature) != nullptr;
         }},
        {"CallBooleanMethod", [](JNIEnv* e, jstring, jclass, jmethodID m,
                                 jobject o) { return e->functions->CallBooleanMethod(e, o, m) != JNI_FALSE; }},
        {"NewGlobalRef",
         [](JNIEnv* e, jstring s, jclass, jmethodID, jobject) { return e->NewGlobalRef(s) != nullptr; }},
        {"ThrowNew", [](JNIEnv* e, jstring, jclass, jmethodID,
                        jobject) { return e->ThrowNew(e->FindClass("java/io/IOException"), "x") == JNI_OK; }},
    };
    bool called = false;
    Object* monitor = newProgressMonitor(vm, [&] { return called = true; });
    jstring s = stringRef("text");
    jclass iface = classRef(javaside::isCanceled.className);
    jmethodID isCanceled = env->GetMethodID(iface, javaside::isCanceled.member, javaside::isCanceled.signature);
    jobject monitorRef = vm.newLocal(monitor);

    for (const PendingCase& c : cases) {
        SCOPED_TRACE(c.function);
        vm.clearViolations();
        vm.throwNew("java/lang/IllegalStateException", "pending");
        EXPECT_FALSE(c.callReturnsSomething(env, s, iface, isCanceled, monitorRef));
        EXPECT_THAT(vm.violations(),
                    ::testing::Contains(std::string(c.function) + " called with an exception pending"));
        EXPECT_EQ(vm.pendingMessage(), "pending");
        vm.clearPendingException();
    }
    EXPECT_FALSE(called);
}

TEST_F(VmTest, ExceptionSafeFunctionsWorkWithExceptionPending) {
    jstring s = stringRef("text");
    const jchar* chars = env->GetStringChars(s, nullptr);
    jobject extra = env->NewLocalRef(s);
    vm.throwNew("java/io/IOException", "disk gone");

    EXPECT_TRUE(env->ExceptionCheck());
    jthrowable e = env->ExceptionOccurred();
    EXPECT_EQ(vm.deref(e), vm.pendingException());
    env->ReleaseStringChars(s, chars);
    env->DeleteLocalRef(extra);
    ASSERT_EQ(env->PushLocalFrame(4), JNI_OK);
    env->PopLocalFrame(nullptr);
    env->ExceptionClear();

    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, CallIntoJavaMustBeFollowedByAnExceptionCheck) {
    jobject monitor = vm.newLocal(newProgressMonitor(vm, [] { return false; }));
    jmethodID isCanceled = env->GetMethodID(classRef(javaside::isCanceled.className), javaside::isCanceled.member,
                                            javaside::isCanceled.signature);
    jstring s = stringRef("text");
    jobject extra = env->NewLocalRef(s);

    env->CallBooleanMethod(monitor, isCanceled);
    env->DeleteLocalRef(extra);  // allowed before the check, as while an exception is pending
    env->ExceptionCheck();
    env->GetStringLength(s);
    env->CallBooleanMethod(monitor, isCanceled);
    env->ExceptionOccurred();
    env->GetStringLength(s);
    EXPECT_NO_VIOLATIONS();

    env->CallBooleanMethod(monitor, isCanceled);
    env->GetStringLength(s);
    env->GetStringLength(s);
    EXPECT_THAT(vm.violations(), ::testing::ElementsAre("GetStringLength: called after CallBooleanMethodV without "
                                                        "checking for an exception"));
}

// As JDK 8's checked mode, which keeps the obligation across the return and
// reports the next JNI call of whatever native runs next.
TEST_F(VmTest, NativeThatReturnsWithACallIntoJavaUncheckedIsReported) {
    jobject monitor = vm.newLocal(newProgressMonitor(vm, [] { return false; }));
    jmethodID isCanceled = env->GetMethodID(classRef(javaside::isCanceled.className), javaside::isCanceled.member,
                                            javaside::isCanceled.signature);
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        vm.pushFrame();
        env->CallBooleanMethod(monitor, isCanceled);
        if (checked) env->ExceptionCheck();
        vm.popFrame();
    }
    EXPECT_THAT(vm.violations(), ::testing::ElementsAre("Vm::popFrame: the native returned after "
                                                        "CallBooleanMethodV without checking for an exception"));
    vm.clearViolations();

    vm.pushFrame();  // the next native starts with nothing owed
    env->GetMethodID(classRef(javaside::isCanceled.className), javaside::isCanceled.member,
                     javaside::isCanceled.signature);
    vm.popFrame();
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, OtherCallsInsideCriticalRegionAreReported) {
    jstring s = stringRef("text");
    const jchar* chars = env->GetStringCritical(s, nullptr);
    env->GetStringLength(s);
    env->ReleaseStringCritical(s, chars);
    env->GetStringLength(s);

    EXPECT_THAT(vm.violations(), ::testing::ElementsAre("GetStringLength: called inside a critical region"));
}

TEST_F(VmTest, CountsCallsPerFunctionUntilReset) {
    jstring s = stringRef("text");
    env->GetStringLength(s);
    env->GetStringLength(s);
    env->ExceptionCheck();
    EXPECT_EQ(vm.jniCalls("GetStringLength"), 2u);
    EXPECT_EQ(vm.jniCalls(), 3u);

    vm.resetStats();
    EXPECT_EQ(vm.jniCalls(), 0u);
    EXPECT_EQ(vm.jniCalls("GetStringLength"), 0u);
}

using VmDeathTest = VmTest;

TEST_F(VmDeathTest, FunctionNotOfferedAbortsNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(env->GetFieldID(classRef("java/lang/Object"), "x", "I"),
                 "JNI function GetFieldID is not implemented by the stand-in VM");
}

TEST_F(VmDeathTest, FatalErrorAbortsWithTheMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(env->FatalError("native state corrupt"), "FatalError: native state corrupt");
}

}  // namespace
}  // namespace host
