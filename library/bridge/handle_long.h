// The one pair of conversions between a Java long and a Windows handle or
// native pointer. Out: the pointer-sized value, sign-extended (a 32-bit
// INVALID_HANDLE_VALUE arrives as -1). In: the low pointer-width bits.
#pragma once

#include <jni.h>

#include <cstdint>

namespace vantrell {

inline jlong handleToLong(const void* handle) { return static_cast<jlong>(reinterpret_cast<std::intptr_t>(handle)); }

template <class T = void*>
inline T longToHandle(jlong value) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle carried in a long
    return reinterpret_cast<T>(static_cast<std::intptr_t>(value));
}

}  // namespace vantrell
