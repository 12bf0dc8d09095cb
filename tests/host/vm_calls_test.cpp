// Constructors and method calls: argument decoding, method ids bound to
// their class, virtual dispatch to scripted monitors.
#include "java_side.h"
#include "vm_test_support.h"

#include <vector>

namespace host {
namespace {

using ::testing::HasSubstr;

TEST_F(VmTest, ConstructorsRecordTheirArgumentsInEveryForm) {
    jclass cls = classRef(javaside::fileInfoEx.className);
    const char* sig = javaside::fileInfoEx.signature;
    jmethodID ctor = env->GetMethodID(cls, "<init>", sig);
    ASSERT_NE(ctor, nullptr);
    jstring name = stringRef("file.txt");
    jobject owner = stringRef("owner");
    const jlong big = 0x123456789ALL;

    jobject viaVarargs = env->NewObject(cls, ctor, name, jint(-7), big, jlong(-1), jlong(3), jlong(4), owner, nullptr);
    jvalue args[8];
    args[0].l = name;
    args[1].i = -7;
    args[2].j = big;
    args[3].j = -1;
    args[4].j = 3;
    args[5].j = 4;
    args[6].l = owner;
    args[7].l = nullptr;
    jobject viaArray = env->NewObjectA(cls, ctor, args);

    for (jobject made : {viaVarargs, viaArray}) {
        Object* o = vm.deref(made);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->cls->name, javaside::fileInfoEx.className);
        EXPECT_EQ(o->ctor->signature, sig);
        ASSERT_EQ(o->ctorArgs.size(), 8u);
        EXPECT_EQ(o->ctorArgs[0].obj->utf8(), "file.txt");
        EXPECT_EQ(o->ctorArgs[1].v.i, -7);
        EXPECT_EQ(o->ctorArgs[2].v.j, big);
        EXPECT_EQ(o->ctorArgs[3].v.j, -1);
        EXPECT_EQ(o->ctorArgs[5].v.j, 4);
        EXPECT_EQ(o->ctorArgs[6].obj, vm.deref(owner));
        EXPECT_EQ(o->ctorArgs[7].type, 'L');
        EXPECT_EQ(o->ctorArgs[7].obj, nullptr);
    }
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, ConstructorOfAnotherClassIsReported) {
    jmethodID baseCtor =
        env->GetMethodID(classRef(javaside::fileInfo.className), "<init>", javaside::fileInfo.signature);
    EXPECT_EQ(env->functions->NewObject(env, classRef(javaside::fileInfoEx.className), baseCtor, stringRef("a"),
                                        jint(0), jlong(0), jlong(0)),
              nullptr);
    EXPECT_REPORTED("NewObject: constructor of com/vantrell/io/FileInfo used to make a com/vantrell/io/FileInfoEx");
}

TEST_F(VmTest, ArgumentOfTheWrongClassIsReported) {
    jclass cls = classRef(javaside::urlEx.className);
    jmethodID ctor = env->GetMethodID(cls, "<init>", javaside::urlEx.signature);
    EXPECT_EQ(env->functions->NewObject(env, cls, ctor, fileInfo(), jlong(1)), nullptr);
    EXPECT_REPORTED(
        "NewObject: argument 1 of com/vantrell/io/UrlEx.<init>(Ljava/lang/String;J)V is a "
        "com/vantrell/io/FileInfo");
}

TEST_F(VmTest, InterfaceAndAbstractClassCannotBeInstantiated) {
    Class* abstractClass = vm.defineClass("test/Abstract");
    abstractClass->isAbstract = true;
    vm.defineMethod(abstractClass, "<init>", "()V");
    jclass abstractRef = classRef("test/Abstract");

    EXPECT_EQ(env->AllocObject(classRef(javaside::isCanceled.className)), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/InstantiationException");
    vm.clearPendingException();
    EXPECT_EQ(env->NewObject(abstractRef, env->GetMethodID(abstractRef, "<init>", "()V")), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/InstantiationException");
    vm.clearPendingException();
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, InterfaceMethodDispatchesToTheMonitorsBehaviour) {
    std::vector<bool> answers = {false, false, true};
    size_t asked = 0;
    jobject monitor = vm.newLocal(newProgressMonitor(vm, [&] { return answers[asked++]; }));
    jmethodID isCanceled = env->GetMethodID(classRef(javaside::isCanceled.className), javaside::isCanceled.member,
                                            javaside::isCanceled.signature);
    ASSERT_NE(isCanceled, nullptr);

    EXPECT_FALSE(env->functions->CallBooleanMethod(env, monitor, isCanceled));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(env->CallBooleanMethodA(monitor, isCanceled, nullptr));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(env->CallBooleanMethod(monitor, isCanceled));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(asked, 3u);
    EXPECT_TRUE(env->IsInstanceOf(monitor, classRef(javaside::isCanceled.className)));
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, SyncMonitorReceivesTheLongArgument) {
    std::vector<jlong> seen;
    jobject monitor = vm.newLocal(newSyncProgressMonitor(vm, [&](jlong n) {
        seen.push_back(n);
        return n > 100;
    }));
    jmethodID transferred = env->GetMethodID(classRef(javaside::bytesTransferred.className),
                                             javaside::bytesTransferred.member, javaside::bytesTransferred.signature);

    EXPECT_FALSE(env->CallBooleanMethod(monitor, transferred, jlong(42)));
    EXPECT_TRUE(env->CallBooleanMethod(monitor, transferred, jlong(1) << 40));
    EXPECT_THAT(seen, ::testing::ElementsAre(42, jlong(1) << 40));
}

TEST_F(VmTest, ExceptionRaisedByTheMonitorIsPendingAfterTheCall) {
    jobject monitor = vm.newLocal(newProgressMonitor(vm, [&] {
        vm.throwNew("java/lang/IllegalStateException", "monitor broke");
        return true;
    }));
    jmethodID isCanceled = env->GetMethodID(classRef(javaside::isCanceled.className), javaside::isCanceled.member,
                                            javaside::isCanceled.signature);

    EXPECT_FALSE(env->CallBooleanMethod(monitor, isCanceled));
    EXPECT_TRUE(env->ExceptionCheck());
    EXPECT_EQ(vm.pendingClassName(), "java/lang/IllegalStateException");
    EXPECT_EQ(vm.pendingMessage(), "monitor broke");
}

TEST_F(VmTest, MethodIdUsedOnAnObjectOfAnotherClassIsReported) {
    jmethodID isCanceled = env->GetMethodID(classRef(javaside::isCanceled.className), javaside::isCanceled.member,
                                            javaside::isCanceled.signature);
    EXPECT_FALSE(env->functions->CallBooleanMethod(env, fileInfo(), isCanceled));
    EXPECT_REPORTED(
        "CallBooleanMethod: method id of org/eclipse/core/runtime/IProgressMonitor.isCanceled()Z used "
        "on an object of class com/vantrell/io/FileInfo");
}

TEST_F(VmTest, CallOfTheWrongResultTypeIsReported) {
    jobject monitor = vm.newLocal(newProgressMonitor(vm, [] { return true; }));
    jmethodID isCanceled = env->GetMethodID(classRef(javaside::isCanceled.className), javaside::isCanceled.member,
                                            javaside::isCanceled.signature);
    EXPECT_EQ(env->functions->CallIntMethod(env, monitor, isCanceled), 0);
    EXPECT_REPORTED("CallIntMethod: org/eclipse/core/runtime/IProgressMonitor.isCanceled()Z does not return I");
}

TEST_F(VmTest, HostMethodsCanReturnObjects) {
    Class* cls = vm.defineClass("test/Named");
    vm.defineMethod(cls, "name", "()Ljava/lang/String;", [](Vm& v, Object*, const std::vector<Value>&) {
        return Value::object(v.newString(std::string("n")));
    });
    Method* count = vm.defineMethod(cls, "count", "(I)J", [](Vm&, Object*, const std::vector<Value>& a) {
        return Value::longValue(a[0].v.i * 3LL);
    });
    count->isStatic = true;
    jclass clsRef = classRef("test/Named");
    jobject obj = env->AllocObject(clsRef);

    jobject name = env->CallObjectMethod(obj, env->GetMethodID(clsRef, "name", "()Ljava/lang/String;"));
    EXPECT_EQ(vm.deref(name)->utf8(), "n");
    EXPECT_EQ(env->CallStaticLongMethod(clsRef, env->GetStaticMethodID(clsRef, "count", "(I)J"), jint(5)), 15);
    EXPECT_EQ(env->GetMethodID(clsRef, "count", "(I)J"), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/NoSuchMethodError");
}

}  // namespace
}  // namespace host
