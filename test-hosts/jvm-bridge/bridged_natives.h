// The natives the bridge carries, with the DLL's own C signatures, from
// natives.table (bridged_natives.inc, generated):
//   X(class, method, result, (, parameters), (, arguments))
// `class` is the mangled class part of the export name after
// "Java_com_vantrell_internal_io_". The order is the wire's native index.
#pragma once

#include "bridged_natives.inc"

#define VANTRELL_BRIDGE_UNPAREN(...) __VA_ARGS__

namespace jvmbridge {
enum class NativeId {
#define VANTRELL_BRIDGE_ID(cls, method, R, params, args) method,
    VANTRELL_BRIDGED_NATIVES(VANTRELL_BRIDGE_ID)
#undef VANTRELL_BRIDGE_ID
        Count
};
}  // namespace jvmbridge
