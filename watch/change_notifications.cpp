// Change notification handles for folders: create, re-arm, close. The
// handles travel to Java and back as longs; the library keeps no list.
#include "bridge/errors.h"
#include "bridge/handle_long.h"
#include "bridge/java_path.h"
#include "bridge/native_export.h"

#include <windows.h>

namespace vantrell {

namespace {

jlong findFirstChangeNotification(JNIEnv* env, jstring pathString, jboolean watchSubtree, jint filter) {
    JavaPath path(env, pathString);
    if (!requirePath(env, path, "Invalid input path")) return -1;
    HANDLE handle = FindFirstChangeNotificationW(path.c_str(), watchSubtree ? TRUE : FALSE, static_cast<DWORD>(filter));
    if (handle == INVALID_HANDLE_VALUE) throwLastError(env, nullptr);
    return handleToLong(handle);
}

jboolean findNextChangeNotification(JNIEnv* env, jlong handle) {
    if (FindNextChangeNotification(longToHandle<HANDLE>(handle))) return JNI_TRUE;
    return throwLastError(env, nullptr);
}

jboolean findCloseChangeNotification(jlong handle) {
    return FindCloseChangeNotification(longToHandle<HANDLE>(handle)) ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

}  // namespace vantrell

VANTRELL_NATIVE jlong JNICALL Java_com_vantrell_internal_io_win32_FileSystem_nFindFirstChangeNotification(
    JNIEnv* env, jclass, jstring path, jboolean watchSubtree, jint filter) {
    return vantrell::findFirstChangeNotification(env, path, watchSubtree, filter);
}

VANTRELL_NATIVE jboolean JNICALL
Java_com_vantrell_internal_io_win32_FileSystem_nFindNextChangeNotification(JNIEnv* env, jclass, jlong handle) {
    return vantrell::findNextChangeNotification(env, handle);
}

VANTRELL_NATIVE jboolean JNICALL
Java_com_vantrell_internal_io_win32_FileSystem_nFindCloseChangeNotification(JNIEnv*, jclass, jlong handle) {
    return vantrell::findCloseChangeNotification(handle);
}
