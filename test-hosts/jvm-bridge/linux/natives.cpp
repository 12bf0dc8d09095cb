// The exports the Java classes bind: each carries its call to the host and
// serves the DLL's JNI calls on this thread until the native returns.
#include "bridged_natives.h"
#include "host_process.h"
#include "thread_channel.h"

#include <type_traits>

namespace jvmbridge {
namespace {

template <class T>
std::uint64_t argumentWord(ThreadChannel& channel, T v) {
    if constexpr (std::is_pointer_v<T>)
        return channel.locals().add(v);
    else
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
}

const char* const kMethodNames[] = {
#define VANTRELL_BRIDGE_NAME(cls, method, R, params, args) #method,
    VANTRELL_BRIDGED_NATIVES(VANTRELL_BRIDGE_NAME)
#undef VANTRELL_BRIDGE_NAME
};

// The native's frame on the thread's channel: opened with the call, closed
// (its local ids forgotten, what it still holds released) on every path.
class NativeFrame {
public:
    NativeFrame(ThreadChannel& channel, JNIEnv* env, NativeId id) : channel_(channel), id_(id) {
        channel.enterNative(env);
    }
    ~NativeFrame() { channel_.leaveNative(kMethodNames[static_cast<int>(id_)]); }
    NativeFrame(const NativeFrame&) = delete;
    NativeFrame& operator=(const NativeFrame&) = delete;

private:
    ThreadChannel& channel_;
    NativeId id_;
};

template <class R>
R resultOf(ThreadChannel& channel, JNIEnv* env, std::uint64_t word) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_pointer_v<R>) {
        jobject ref = nullptr;
        if (!channel.resolve(static_cast<std::uint32_t>(word), ref))
            raiseJava(env, "java/lang/Error", "vantrell bridge: the native returned a reference that is not live");
        return static_cast<R>(ref);
    } else {
        return static_cast<R>(word);
    }
}

template <class R, class... A>
R forwardNative(JNIEnv* env, NativeId id, jclass cls, A... args) {
    ThreadChannel* channel = ThreadChannel::forThread(env);
    if (!channel) return R();
    counters().nativeCalls.fetch_add(1, std::memory_order_relaxed);
    NativeFrame frame(*channel, env, id);
    Writer call(Kind::Call);
    call.u16(static_cast<std::uint16_t>(id));
    call.u8(static_cast<std::uint8_t>(1 + sizeof...(A)));
    call.u64(argumentWord(*channel, cls));
    (call.u64(argumentWord(*channel, args)), ...);
    std::uint64_t result = 0;
    if (!channel->send(call) || !channel->awaitReturn(result)) {
        reportHostLost(env);
        return R();
    }
    return resultOf<R>(*channel, env, result);
}

}  // namespace
}  // namespace jvmbridge

#define VANTRELL_BRIDGE_EXPORT(cls, method, R, params, args) \
    extern "C" JNIEXPORT R JNICALL Java_com_vantrell_internal_io_##cls##_##method( \
        JNIEnv* env, jclass c VANTRELL_BRIDGE_UNPAREN params) { \
        return jvmbridge::forwardNative<R>(env, jvmbridge::NativeId::method, c VANTRELL_BRIDGE_UNPAREN args); \
    }
VANTRELL_BRIDGED_NATIVES(VANTRELL_BRIDGE_EXPORT)
#undef VANTRELL_BRIDGE_EXPORT

// The bridge's own figures, for its tests and benchmark (class
// com.vantrell.bridge.BridgeStats of test-hosts/jvm-bridge/java-tests).
extern "C" JNIEXPORT jlong JNICALL Java_com_vantrell_bridge_BridgeStats_jniCalls(JNIEnv*, jclass) {
    return static_cast<jlong>(jvmbridge::counters().jniCalls.load());
}
extern "C" JNIEXPORT jlong JNICALL Java_com_vantrell_bridge_BridgeStats_nativeCalls(JNIEnv*, jclass) {
    return static_cast<jlong>(jvmbridge::counters().nativeCalls.load());
}
extern "C" JNIEXPORT jint JNICALL Java_com_vantrell_bridge_BridgeStats_hostPort(JNIEnv*, jclass) {
    return jvmbridge::hostPort();
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) { jvmbridge::closeHostInput(); }
