// Raising Java exceptions. Both routines leave an exception that is already
// pending untouched and raise nothing: the first failure of a call wins.
#pragma once

#include <jni.h>

#include <cstdint>

namespace vantrell {

// Raises an exception of `className` (JNI form) with an ASCII message.
void throwJava(JNIEnv* env, const char* className, const char* message);

// Raises java.io.IOException with the system's text for a Win32 error code
// or an HRESULT, behind "prefix '...'" when a prefix is given.
void throwSystemError(JNIEnv* env, std::int32_t code, const char* prefix);

}  // namespace vantrell
