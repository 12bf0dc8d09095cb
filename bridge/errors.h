// Raising Java exceptions. Every routine leaves an exception that is
// already pending untouched and raises nothing: the first failure of a call
// wins.
#pragma once

#include <jni.h>

#include <cstdint>

namespace vantrell {

// Raises an exception of `className` (JNI form) with an ASCII message.
void throwJava(JNIEnv* env, const char* className, const char* message);

// Raises java.io.IOException with the system's text for a Win32 error code
// or an HRESULT, behind "prefix '...'" when a prefix is given.
void throwSystemError(JNIEnv* env, std::int32_t code, const char* prefix);

// throwSystemError with the thread's last error. Call it right after the
// failing system call: the code is read before any JNI call is made.
void throwLastError(JNIEnv* env, const char* prefix);

// The exceptions the library raises with a fixed ASCII message.
void throwNullPointer(JNIEnv* env, const char* message);
void throwIllegalArgument(JNIEnv* env, const char* message);
void throwIllegalState(JNIEnv* env, const char* message);
void throwOutOfMemory(JNIEnv* env, const char* message);
void throwIOException(JNIEnv* env, const char* message);
void throwUnsupportedOperation(JNIEnv* env, const char* message);

}  // namespace vantrell
