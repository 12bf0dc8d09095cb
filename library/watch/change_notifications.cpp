// Change notification handles for folders: create, re-arm, close. The
// handles travel to Java and back as longs; the library keeps no list.
#include "bridge/disk_file.h"
#include "bridge/errors.h"
#include "bridge/handle_long.h"
#include "bridge/java_path.h"
#include "natives_routines.h"

#include <windows.h>

namespace vantrell {

jlong findFirstChangeNotification(JNIEnv* env, Borrowed<jstring> pathString, jboolean watchSubtree, jint filter) {
    JavaPath path(env, pathString);
    if (!requirePath(env, path, "Invalid input path")) return -1;
    // Only a folder is watched: a device or a pipe is refused by its form, never opened.
    if (const DWORD refusal = deviceFormRefusal(path.system())) {
        throwSystemError(env, static_cast<std::int32_t>(refusal), nullptr);
        return -1;
    }
    HANDLE handle =
        FindFirstChangeNotificationW(path.system(), watchSubtree ? TRUE : FALSE, static_cast<DWORD>(filter));
    if (handle == INVALID_HANDLE_VALUE) throwLastError(env, nullptr);
    return handleToLong(handle);
}

jboolean findNextChangeNotification(JNIEnv* env, jlong handle) {
    if (FindNextChangeNotification(longToHandle<HANDLE>(handle))) return JNI_TRUE;
    return throwLastError(env, nullptr);
}

jboolean findCloseChangeNotification(JNIEnv*, jlong handle) {
    return FindCloseChangeNotification(longToHandle<HANDLE>(handle)) ? JNI_TRUE : JNI_FALSE;
}

}  // namespace vantrell
