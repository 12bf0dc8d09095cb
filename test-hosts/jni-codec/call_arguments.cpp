#include "call_arguments.h"

#include <cstring>

namespace jnicodec {

jvalue readVariadic(char letter, va_list& args) {
    jvalue v = jvalue();  // every byte zero (v{} sets only the first member), whichever member is read
    switch (letter) {
    case 'Z': v.z = static_cast<jboolean>(va_arg(args, int)); break;
    case 'B': v.b = static_cast<jbyte>(va_arg(args, int)); break;
    case 'C': v.c = static_cast<jchar>(va_arg(args, int)); break;
    case 'S': v.s = static_cast<jshort>(va_arg(args, int)); break;
    case 'I': v.i = va_arg(args, jint); break;
    case 'J': v.j = va_arg(args, jlong); break;
    case 'F': v.f = static_cast<jfloat>(va_arg(args, double)); break;
    case 'D': v.d = va_arg(args, double); break;
    default: v.l = va_arg(args, jobject); break;
    }
    return v;
}

jvalue readArgument(char letter, const jvalue* array, va_list* list, std::size_t index) {
    return array ? array[index] : readVariadic(letter, *list);
}

std::uint64_t doubleBits(double d) {
    std::uint64_t v = 0;
    std::memcpy(&v, &d, sizeof v);
    return v;
}

double bitsDouble(std::uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::uint64_t valueBits(char letter, const jvalue& v) {
    auto extend = [](std::int64_t i) { return static_cast<std::uint64_t>(i); };
    switch (letter) {
    case 'Z': return v.z;
    case 'B': return extend(v.b);
    case 'C': return v.c;
    case 'S': return extend(v.s);
    case 'I': return extend(v.i);
    case 'J': return static_cast<std::uint64_t>(v.j);
    case 'F': return doubleBits(v.f);
    case 'D': return doubleBits(v.d);
    default: return reinterpret_cast<std::uintptr_t>(v.l);
    }
}

jvalue valueFromBits(char letter, std::uint64_t bits) {
    jvalue v = jvalue();  // every byte zero (v{} sets only the first member), whichever member is read
    switch (letter) {
    case 'Z': v.z = static_cast<jboolean>(bits); break;
    case 'B': v.b = static_cast<jbyte>(bits); break;
    case 'C': v.c = static_cast<jchar>(bits); break;
    case 'S': v.s = static_cast<jshort>(bits); break;
    case 'I': v.i = static_cast<jint>(bits); break;
    case 'J': v.j = static_cast<jlong>(bits); break;
    case 'F': v.f = static_cast<jfloat>(bitsDouble(bits)); break;
    case 'D': v.d = bitsDouble(bits); break;
    default: break;
    }
    return v;
}

}  // namespace jnicodec
