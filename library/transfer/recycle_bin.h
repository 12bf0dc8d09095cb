// Moving a file or folder to the recycle bin through the shell.
#pragma once

#include "bridge/scoped_jni.h"

#include <jni.h>

namespace vantrell {

// Silent: no progress window, no confirmation, no error dialog. True
// exactly when the shell reports success. Raises nothing of its own; a
// null path, characters the VM cannot deliver (its error stays pending),
// a path of MAX_PATH characters or more or with a zero character or a
// wildcard (`*`, `?`) inside, and a list buffer that cannot be had all give
// false.
jboolean moveToTrash(JNIEnv* env, Borrowed<jstring> path);

}  // namespace vantrell
