// Raising Java exceptions. Every routine leaves an exception that is
// already pending untouched and raises nothing: the first failure of a call
// wins.
//
// A failure is passed up in one way: the routine that finds it raises and
// returns what the raise gives back, which is the failure result of
// whatever it returns (null, 0, false):
//     if (!file1) return throwNullPointer(env, "file1");
// A helper that can fail returns bool, false once it has raised (or found
// an exception pending), and its caller returns its own failure result.
// A routine whose failure result is another value names it:
//     return throwNullPointer(env, "handles").returning(-1);
// A routine that returns nothing raises and returns in two statements.
// A routine with an object result raises and returns an empty owner the
// same way:
//     if (!path) return throwNullPointer(env, "path");
#pragma once

#include "scoped_jni.h"

#include <jni.h>

#include <cstdint>
#include <type_traits>

namespace vantrell {

struct Raised {
    // Implicit on purpose: `return throwX(...)` in any routine.
    template <class T, class = std::enable_if_t<std::is_scalar<T>::value>>
    constexpr operator T() const {
        return T();
    }
    // An empty owner, for a routine with an object result.
    template <class T>
    operator LocalRef<T>() const {
        return LocalRef<T>();
    }
    template <class T>
    constexpr T returning(T result) const {
        return result;
    }
};

// Raises an exception of `className` (JNI form) with an ASCII message.
Raised throwJava(JNIEnv* env, const char* className, const char* message);

// Raises java.io.IOException with the system's text for a Win32 error code
// or an HRESULT, behind "prefix '...'" when a prefix is given.
Raised throwSystemError(JNIEnv* env, std::int32_t code, const char* prefix);

// throwSystemError with the thread's last error. Call it right after the
// failing system call: the code is read before any JNI call is made.
Raised throwLastError(JNIEnv* env, const char* prefix);

// The exceptions the library raises with a fixed ASCII message.
Raised throwNullPointer(JNIEnv* env, const char* message);
Raised throwIllegalArgument(JNIEnv* env, const char* message);
Raised throwIllegalState(JNIEnv* env, const char* message);
Raised throwOutOfMemory(JNIEnv* env, const char* message);
Raised throwIOException(JNIEnv* env, const char* message);
Raised throwUnsupportedOperation(JNIEnv* env, const char* message);

// True when `hr` is a success; otherwise raises as throwSystemError with
// `prefix` and gives false.
bool requireSucceeded(JNIEnv* env, std::int32_t hr, const char* prefix);

}  // namespace vantrell
