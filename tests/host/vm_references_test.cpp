// References: deleted, stale, foreign and out-of-frame references are
// caught; live local references are bounded per frame.
#include "vm_test_support.h"

#include <thread>

namespace host {
namespace {

using ::testing::HasSubstr;

TEST_F(VmTest, DeletedLocalReferenceIsReportedWhenUsed) {
    jstring s = stringRef("text");
    env->DeleteLocalRef(s);
    EXPECT_EQ(env->GetStringLength(s), 0);
    env->DeleteLocalRef(s);

    EXPECT_THAT(vm.violations(), ::testing::ElementsAre(HasSubstr("GetStringLength: deleted local reference"),
                                                        HasSubstr("DeleteLocalRef: deleted local reference")));
}

TEST_F(VmTest, LocalReferenceOfPoppedFrameIsReportedWhenUsed) {
    vm.pushFrame();
    jstring s = stringRef("text");
    vm.popFrame();
    EXPECT_EQ(env->GetStringLength(s), 0);
    EXPECT_REPORTED("GetStringLength: local reference");
    EXPECT_REPORTED("used after its frame was popped");
}

TEST_F(VmTest, ReferenceOfOuterFrameStaysValid) {
    jstring outer = stringRef("outer");
    vm.pushFrame();
    EXPECT_EQ(env->GetStringLength(outer), 5);
    vm.popFrame();
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, ReferenceNotMadeByTheVmIsReported) {
    int notAnObject = 0;
    EXPECT_EQ(env->GetObjectClass(reinterpret_cast<jobject>(&notAnObject)), nullptr);
    EXPECT_REPORTED("GetObjectClass:");
    EXPECT_REPORTED("is not a reference made by this VM");
}

TEST_F(VmTest, LocalReferenceOfAnotherThreadIsReported) {
    jstring mine = stringRef("text");
    std::thread([&] { vm.env()->GetStringLength(mine); }).join();
    EXPECT_REPORTED("GetStringLength: local reference");
    EXPECT_REPORTED("of another thread used");
}

TEST_F(VmTest, GlobalReferencesOutliveFramesUntilDeleted) {
    vm.pushFrame();
    jobject global = env->NewGlobalRef(stringRef("kept"));
    vm.popFrame();
    EXPECT_EQ(vm.liveGlobalRefs(), 1u);
    EXPECT_EQ(env->GetObjectRefType(global), JNIGlobalRefType);
    EXPECT_EQ(env->GetStringLength(static_cast<jstring>(global)), 4);

    env->DeleteLocalRef(global);
    EXPECT_REPORTED("DeleteLocalRef: given a global reference");
    env->DeleteGlobalRef(global);
    EXPECT_EQ(vm.liveGlobalRefs(), 0u);
    EXPECT_EQ(env->GetObjectRefType(global), JNIInvalidRefType);
    env->GetStringLength(static_cast<jstring>(global));
    EXPECT_REPORTED("GetStringLength: deleted global reference");
}

struct BoundCase {
    const char* name;
    std::function<void(JNIEnv*)> prepare;  // runs in a fresh frame
    size_t allowed;
    bool pushesFrame;
};

TEST_F(VmTest, MoreLiveLocalReferencesThanTheFrameMayHoldAreReported) {
    const BoundCase cases[] = {
        {"default", [](JNIEnv*) {}, 16, false},
        {"EnsureLocalCapacity", [](JNIEnv* e) { ASSERT_EQ(e->EnsureLocalCapacity(40), JNI_OK); }, 40, false},
        {"EnsureLocalCapacity below the default", [](JNIEnv* e) { ASSERT_EQ(e->EnsureLocalCapacity(3), JNI_OK); }, 16,
         false},
        {"PushLocalFrame", [](JNIEnv* e) { ASSERT_EQ(e->PushLocalFrame(64), JNI_OK); }, 64, true},
    };
    Object* s = vm.newString(std::string("x"));
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        vm.clearViolations();
        vm.pushFrame();
        c.prepare(env);
        jobject first = vm.newLocal(s);
        for (size_t i = 1; i < c.allowed; ++i) env->NewLocalRef(first);
        EXPECT_NO_VIOLATIONS();
        EXPECT_EQ(vm.liveLocalRefs(), c.allowed);
        env->NewLocalRef(first);
        env->NewLocalRef(first);
        EXPECT_THAT(vm.violations(),
                    ::testing::ElementsAre("NewLocalRef: more than " + std::to_string(c.allowed) +
                                           " live local references in one frame (EnsureLocalCapacity or "
                                           "PushLocalFrame not used)"));
        if (c.pushesFrame) env->PopLocalFrame(nullptr);
        vm.popFrame();
    }
}

TEST_F(VmTest, DeletingLocalReferencesKeepsTheFrameWithinItsBound) {
    vm.pushFrame();
    vm.resetStats();
    for (int i = 0; i < 1000; ++i) env->DeleteLocalRef(stringRef("x"));
    EXPECT_EQ(vm.liveLocalRefs(), 0u);
    EXPECT_EQ(vm.peakLocalRefs(), 1u);
    vm.popFrame();
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, PopLocalFrameKeepsOnlyItsResult) {
    ASSERT_EQ(env->PushLocalFrame(4), JNI_OK);
    jstring inner = stringRef("inner");
    jobject result = env->PopLocalFrame(stringRef("result"));
    EXPECT_EQ(vm.deref(result)->utf8(), "result");
    EXPECT_EQ(env->GetObjectRefType(result), JNILocalRefType);
    env->GetStringLength(inner);
    EXPECT_THAT(vm.violations(), ::testing::ElementsAre(HasSubstr("used after its frame was popped")));

    env->PopLocalFrame(nullptr);
    EXPECT_REPORTED("PopLocalFrame: no frame made by PushLocalFrame to pop");
}

}  // namespace
}  // namespace host
