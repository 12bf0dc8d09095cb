// The arguments of a JNI call (Call<Type>Method, NewObject and their V and A
// forms), read by the letters of the method's parameters (method_signature.h), and
// a value's 64-bit form for carrying it elsewhere.
#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdint>

namespace jnicodec {

// The next argument of a variadic call, with C's default promotions undone.
jvalue readVariadic(char letter, va_list& args);

// Argument `index` of a call: from `array` (the A forms) when it is not
// null, otherwise the next one of `list`.
jvalue readArgument(char letter, const jvalue* array, va_list* list, std::size_t index);

// A value as 64 bits: integers sign-extended (boolean and char
// zero-extended), float and double as the double's bits. A reference gives
// its address; valueFromBits leaves it null for the caller to resolve.
std::uint64_t valueBits(char letter, const jvalue& value);
jvalue valueFromBits(char letter, std::uint64_t bits);

std::uint64_t doubleBits(double d);
double bitsDouble(std::uint64_t bits);

}  // namespace jnicodec
