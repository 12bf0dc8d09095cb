// The owning scope types of the bridge (library code linked in): a local
// reference handed on by moving is deleted exactly once, by its last
// owner; a raise gives an empty owner; a borrowed reference can never
// become an owner; a handle's close leaves the thread's last error as it
// was.
#include "bridge/errors.h"
#include "bridge/scoped_handles.h"
#include "bridge/scoped_jni.h"
#include "support/dll_test.h"

#include <cstdint>
#include <type_traits>
#include <utility>

using namespace vantrell;

namespace {

class ScopedLocalRef : public testing::Test {
protected:
    host::Vm& vm = host::Vm::shared();
    JNIEnv* env = nullptr;
    void SetUp() override {
        vm.clearViolations();
        env = vm.env();
        vm.pushFrame();
    }
    void TearDown() override {
        vm.popFrame();
        // A reference deleted twice, or used after its delete, is reported here.
        for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
    }
    jstring newString(const char* text) { return env->NewStringUTF(text); }
};

LocalRef<jstring> madeInACallee(JNIEnv* env) {
    LocalRef<jstring> made(env, env->NewStringUTF("callee"));
    return made;
}

}  // namespace

TEST_F(ScopedLocalRef, MovesHandTheReferenceOnAndTheLastOwnerDeletesIt) {
    {
        LocalRef<jstring> first(env, newString("a"));
        LocalRef<jstring> second(std::move(first));
        EXPECT_FALSE(first);
        ASSERT_TRUE(second);
        EXPECT_EQ(vm.liveLocalRefs(), 1u);

        LocalRef<jstring> third(env, newString("b"));
        third = std::move(second);  // third's own reference goes now
        EXPECT_FALSE(second);
        EXPECT_EQ(vm.liveLocalRefs(), 1u);

        LocalRef<jstring> returned = madeInACallee(env);
        EXPECT_TRUE(returned);
        EXPECT_EQ(vm.liveLocalRefs(), 2u);
    }
    EXPECT_EQ(vm.liveLocalRefs(), 0u);
}

TEST_F(ScopedLocalRef, ResetDeletesTheOldReferenceAndReleaseGivesUpOwnership) {
    LocalRef<jstring> ref(env, newString("a"));
    ref.reset(newString("b"));
    EXPECT_EQ(vm.liveLocalRefs(), 1u);
    ref.reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(vm.liveLocalRefs(), 0u);

    ref.reset(newString("c"));
    const jstring taken = ref.release();
    EXPECT_FALSE(ref);
    EXPECT_EQ(vm.liveLocalRefs(), 1u);
    env->DeleteLocalRef(taken);
    EXPECT_EQ(vm.liveLocalRefs(), 0u);
}

// What the types at a native's boundary forbid, checked by the compiler: a
// borrowed parameter is no raw reference to delete, makes no owner, and
// cannot be lent by an owner that is about to go.
static_assert(!std::is_convertible<Borrowed<jstring>, jstring>::value, "a borrowed reference is read through get()");
static_assert(!std::is_constructible<LocalRef<jstring>, JNIEnv*, Borrowed<jstring>>::value,
              "a borrowed reference cannot be taken over");
static_assert(!std::is_constructible<Borrowed<jstring>, LocalRef<jstring>&&>::value, "a temporary owner lends nothing");
static_assert(std::is_convertible<const LocalRef<jstring>&, Borrowed<jobject>>::value, "an owner lends its reference");

// The result of a routine with an object result that raised: empty, with
// the exception pending, and an owner like any other afterwards.
LocalRef<jstring> raisingRoutine(JNIEnv* env) { return throwIllegalArgument(env, "raised"); }

TEST_F(ScopedLocalRef, ARaiseGivesAnEmptyOwner) {
    LocalRef<jstring> result = raisingRoutine(env);
    EXPECT_FALSE(result);
    EXPECT_TRUE(env->ExceptionCheck());
    env->ExceptionClear();
    EXPECT_FALSE(result.release());

    result = LocalRef<jstring>(env, newString("moved onto it"));
    EXPECT_EQ(vm.liveLocalRefs(), 1u);
    result.reset(newString("then reset"));
    EXPECT_EQ(vm.liveLocalRefs(), 1u);
    result.reset();
    EXPECT_EQ(vm.liveLocalRefs(), 0u);
}

TEST(ScopedHandle, ClosingKeepsTheThreadsLastError) {
    // Values that name no handle: their close fails and would set an error
    // of its own.
    const HANDLE unknown = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7FFFFFF0));
    struct Case {
        const char* what;
        void (*close)(HANDLE);
    } cases[] = {
        {"kernel handle, reset", [](HANDLE h) { UniqueHandle(h).reset(); }},
        {"kernel handle, scope end", [](HANDLE h) { UniqueHandle scoped(h); }},
        {"find handle, reset", [](HANDLE h) { UniqueFindHandle(h).reset(); }},
        {"find handle, scope end", [](HANDLE h) { UniqueFindHandle scoped(h); }},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        c.close(unknown);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << c.what;
    }

    // And a close that succeeds.
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    SetLastError(ERROR_ACCESS_DENIED);
    event.reset();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}
