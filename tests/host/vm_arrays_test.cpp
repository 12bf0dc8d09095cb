// Arrays: element types of Object[], bounds, and the release modes of
// long[] elements.
#include "java_side.h"
#include "vm_test_support.h"

namespace host {
namespace {

TEST_F(VmTest, ObjectArrayChecksElementClassAndBounds) {
    jclass fileInfoClass = classRef(javaside::fileInfo.className);
    jobjectArray a = env->NewObjectArray(2, fileInfoClass, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(env->GetArrayLength(a), 2);
    EXPECT_TRUE(env->IsInstanceOf(a, classRef("java/lang/Object")));

    jobject info = fileInfo();
    env->SetObjectArrayElement(a, 1, info);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(env->IsSameObject(env->GetObjectArrayElement(a, 1), info));

    env->SetObjectArrayElement(a, 0, stringRef("not a FileInfo"));
    EXPECT_EQ(vm.pendingClassName(), "java/lang/ArrayStoreException");
    vm.clearPendingException();
    EXPECT_EQ(vm.deref(a)->elements[0], nullptr);

    EXPECT_EQ(env->GetObjectArrayElement(a, 2), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/ArrayIndexOutOfBoundsException");
    vm.clearPendingException();
    EXPECT_NO_VIOLATIONS();
}

struct ReleaseCase {
    const char* name;
    jint mode;
    bool copiedBack;
    bool stillHeld;
};

TEST_F(VmTest, LongArrayReleaseModes) {
    const ReleaseCase cases[] = {
        {"0", 0, true, false},
        {"JNI_COMMIT", JNI_COMMIT, true, true},
        {"JNI_ABORT", JNI_ABORT, false, false},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        vm.clearViolations();
        Object* array = vm.newLongArray({1, 2, 3});
        jlongArray ref = static_cast<jlongArray>(vm.newLocal(array));
        jlong* elems = env->GetLongArrayElements(ref, nullptr);
        elems[1] = 20;
        env->ReleaseLongArrayElements(ref, elems, c.mode);
        EXPECT_EQ(array->longs[1], c.copiedBack ? 20 : 2);

        env->ReleaseLongArrayElements(ref, elems, JNI_ABORT);
        if (c.stillHeld)
            EXPECT_NO_VIOLATIONS();
        else
            EXPECT_REPORTED("ReleaseLongArrayElements: pointer not held");
    }
}

TEST_F(VmTest, LongArrayRegionsAndCriticalAccess) {
    jlongArray a = env->NewLongArray(3);
    const jlong in[] = {7, 8};
    env->SetLongArrayRegion(a, 1, 2, in);
    jlong out[3] = {};
    env->GetLongArrayRegion(a, 0, 3, out);
    EXPECT_THAT(out, ::testing::ElementsAre(0, 7, 8));

    auto* p = static_cast<jlong*>(env->GetPrimitiveArrayCritical(a, nullptr));
    p[0] = 5;
    env->ReleasePrimitiveArrayCritical(a, p, 0);
    EXPECT_EQ(vm.deref(a)->longs[0], 5);

    env->GetLongArrayRegion(a, 2, 2, out);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/ArrayIndexOutOfBoundsException");
    vm.clearPendingException();
    EXPECT_NO_VIOLATIONS();
}

}  // namespace
}  // namespace host
