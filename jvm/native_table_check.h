// Compile-time checks of the bridged natives against natives.table: every
// row is there, under its class, with the table's argument bytes.
#pragma once

#include "bridged_natives.h"

#include <cstddef>
#include <type_traits>

namespace jvmbridge {

struct TableRow {
    const char* jniClass;
    const char* method;
    int bytes;
};

constexpr TableRow kNativesTable[] = {
#define NATIVE(cls, method, bytes) {cls, method, bytes},
#include "natives_table.inc"
#undef NATIVE
};

constexpr bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// "com/vantrell/internal/io/win32/FileSystem" against "win32_FileSystem".
constexpr bool sameClass(const char* jniClass, const char* mangled) {
    const char* prefix = "com/vantrell/internal/io/";
    while (*prefix && *prefix == *jniClass) ++prefix, ++jniClass;
    if (*prefix) return false;
    while (*jniClass && (*jniClass == *mangled || (*jniClass == '/' && *mangled == '_'))) ++jniClass, ++mangled;
    return *jniClass == *mangled;
}

constexpr int tableBytes(const char* mangledClass, const char* method) {
    for (const TableRow& row : kNativesTable)
        if (sameText(row.method, method) && sameClass(row.jniClass, mangledClass)) return row.bytes;
    return -1;
}

// The 32-bit stdcall size of the arguments: 4 per reference, int or
// boolean, 8 per long.
template <class T>
constexpr int stackSlotBytes() {
    return std::is_pointer_v<T> ? 4 : static_cast<int>((sizeof(T) + 3) / 4 * 4);
}
template <class F>
struct ArgumentBytes;
template <class R, class... P>
struct ArgumentBytes<R(P...)> {
    static constexpr int value = (0 + ... + stackSlotBytes<P>());
};

#define VANTRELL_BRIDGE_CHECK_ROW(cls, method, R, params, args)                                              \
    static_assert(::jvmbridge::tableBytes(#cls, #method) ==                                                  \
                      ::jvmbridge::ArgumentBytes<void(JNIEnv*, jclass VANTRELL_BRIDGE_UNPAREN params)>::value, \
                  #method ": not in natives.table under its class, or its argument bytes differ");
VANTRELL_BRIDGED_NATIVES(VANTRELL_BRIDGE_CHECK_ROW)
#undef VANTRELL_BRIDGE_CHECK_ROW
static_assert(sizeof(kNativesTable) / sizeof(kNativesTable[0]) == static_cast<std::size_t>(NativeId::Count),
              "natives.table has natives the bridge does not carry");

}  // namespace jvmbridge
