// Compile-time checks of the bridged natives against natives.table: every
// row is there, under its class, with the table's argument bytes and with C
// types that agree with its Java signature.
#pragma once

#include "bridged_natives.h"

#include <jni.h>

#include <cstddef>
#include <type_traits>

namespace jvmbridge {

struct TableRow {
    const char* jniClass;
    const char* method;
    const char* signature;
    int bytes;
};

constexpr TableRow kNativesTable[] = {
#define NATIVE_ROW(cls, method, signature, bytes, guarded) {cls, method, signature, bytes},
#include "natives_rows.inc"
#undef NATIVE_ROW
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

constexpr const TableRow* tableRow(const char* mangledClass, const char* method) {
    for (const TableRow& row : kNativesTable)
        if (sameText(row.method, method) && sameClass(row.jniClass, mangledClass)) return &row;
    return nullptr;
}

// The 32-bit stdcall size of the arguments: 4 per reference, int or
// boolean, 8 per long.
template <class T>
constexpr int stackSlotBytes() {
    if constexpr (std::is_pointer_v<T>)
        return 4;
    else
        return static_cast<int>((sizeof(T) + 3) / 4 * 4);
}

// The signature letter of a C type of a native ('L' for every reference).
template <class T>
constexpr char letterOf() {
    if constexpr (std::is_void_v<T>)
        return 'V';
    else if constexpr (std::is_convertible_v<T, jobject>)
        return 'L';
    else if constexpr (std::is_same_v<T, jboolean>)
        return 'Z';
    else if constexpr (std::is_same_v<T, jint>)
        return 'I';
    else if constexpr (std::is_same_v<T, jlong>)
        return 'J';
    else
        return '?';
}

// The letter of the descriptor at `p`, which is moved past it.
constexpr char descriptorLetter(const char*& p) {
    const char* start = p;
    while (*p == '[') ++p;
    const char letter = *p == 'L' || p > start ? 'L' : *p;
    if (*p == 'L')
        while (*p && *p != ';') ++p;
    if (*p) ++p;
    return letter;
}

template <class F>
struct NativeShape;
template <class R, class... P>
struct NativeShape<R(JNIEnv*, jclass, P...)> {
    static constexpr int bytes = (8 + ... + stackSlotBytes<P>());
    static constexpr char letters[] = {letterOf<P>()..., ')', letterOf<R>(), 0};
};

// True when `signature` ("(Ljava/lang/String;I)J") has the letters "LI)J".
constexpr bool hasLetters(const char* signature, const char* letters) {
    const char* p = signature + 1;
    while (*p && *p != ')')
        if (descriptorLetter(p) != *letters++) return false;
    if (*p != ')' || *letters++ != ')') return false;
    ++p;
    return descriptorLetter(p) == *letters++ && *letters == 0;
}

template <class F>
constexpr bool rowMatches(const char* mangledClass, const char* method) {
    const TableRow* row = tableRow(mangledClass, method);
    return row && row->bytes == NativeShape<F>::bytes && hasLetters(row->signature, NativeShape<F>::letters);
}

#define VANTRELL_BRIDGE_CHECK_ROW(cls, method, R, params, args) \
    static_assert(::jvmbridge::rowMatches<R(JNIEnv*, jclass VANTRELL_BRIDGE_UNPAREN params)>(#cls, #method), \
                  #method ": not in natives.table under its class, or its C types differ from the row's");
VANTRELL_BRIDGED_NATIVES(VANTRELL_BRIDGE_CHECK_ROW)
#undef VANTRELL_BRIDGE_CHECK_ROW
static_assert(sizeof(kNativesTable) / sizeof(kNativesTable[0]) == static_cast<std::size_t>(NativeId::Count),
              "natives.table has natives the bridge does not carry");

}  // namespace jvmbridge
