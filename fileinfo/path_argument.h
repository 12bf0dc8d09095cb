// The string argument of a file metadata native, as a zero-terminated wide
// string for the system.
#pragma once

#include "bridge/java_path.h"

#include <jni.h>

namespace vantrell {

// True when `path` holds the argument's characters. Otherwise raises (unless
// an exception is pending) IllegalArgumentException "Invalid input path" for
// a null string or characters the VM did not give, OutOfMemoryError for a
// copy that found no memory, and returns false.
bool havePathArgument(JNIEnv* env, const JavaPath& path);

}  // namespace vantrell
