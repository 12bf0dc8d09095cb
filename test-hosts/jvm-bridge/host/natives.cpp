// The DLL's natives, found by their export names and called with their own
// C signatures from the words of a Call.
#include "session.h"

#include "bridged_natives.h"
#include "loader.h"

#include <cstdio>
#include <utility>

namespace jvmhost {
namespace {

template <class T>
T decode(std::uint64_t w) {
    if constexpr (std::is_pointer_v<T>)
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a reference or handle carried in a word
        return reinterpret_cast<T>(static_cast<std::uintptr_t>(w));
    else
        return static_cast<T>(w);
}

template <class T>
std::uint64_t encode(T v) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<std::uintptr_t>(v);
    else
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
}

template <class F>
struct Invoke;
template <class R, class... P>
struct Invoke<R(JNICALL*)(JNIEnv*, jclass, P...)> {
    using Fn = R(JNICALL*)(JNIEnv*, jclass, P...);
    static constexpr unsigned words = 1 + sizeof...(P);
    template <std::size_t... I>
    static std::uint64_t call(void* address, JNIEnv* env, const std::uint64_t* w, std::index_sequence<I...>) {
        Fn fn = reinterpret_cast<Fn>(address);
        if constexpr (std::is_void_v<R>) {
            fn(env, decode<jclass>(w[0]), decode<P>(w[I + 1])...);
            return 0;
        } else {
            return encode(fn(env, decode<jclass>(w[0]), decode<P>(w[I + 1])...));
        }
    }
    static std::uint64_t run(void* address, JNIEnv* env, const std::uint64_t* w) {
        return call(address, env, w, std::index_sequence_for<P...>{});
    }
};

struct BridgedNative {
    const char* method;
    std::uint64_t (*run)(void*, JNIEnv*, const std::uint64_t*);
    unsigned words;
    void* address;
};

#define VANTRELL_HOST_NATIVE(cls, method, R, params, args) \
    {#method, &Invoke<R(JNICALL*)(JNIEnv*, jclass VANTRELL_BRIDGE_UNPAREN params)>::run, \
     Invoke<R(JNICALL*)(JNIEnv*, jclass VANTRELL_BRIDGE_UNPAREN params)>::words, nullptr},
BridgedNative natives[] = {VANTRELL_BRIDGED_NATIVES(VANTRELL_HOST_NATIVE)};
#undef VANTRELL_HOST_NATIVE

}  // namespace

bool resolveNatives() {
    host::Library* library = nullptr;
    try {
        library = &host::Library::shared();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrell_jvm_host: cannot load vantrell.dll: %s\n", e.what());
        return false;
    }
    for (BridgedNative& n : natives) {
        const host::NativeEntry* entry = host::findNativeEntry(n.method);
        n.address = entry ? library->findNative(*entry) : nullptr;
        if (!n.address) {
            std::fprintf(stderr, "vantrell_jvm_host: vantrell.dll does not export %s\n", n.method);
            return false;
        }
    }
    return true;
}

std::uint64_t invokeNative(unsigned index, JNIEnv* env, const std::uint64_t* words, unsigned count, bool& known) {
    known = index < sizeof(natives) / sizeof(natives[0]) && natives[index].words == count;
    return known ? natives[index].run(natives[index].address, env, words) : 0;
}

}  // namespace jvmhost
