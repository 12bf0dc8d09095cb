#include "live_menus.h"
#include "shell_menu.h"

#include "bridge/errors.h"
#include "bridge/handle_long.h"
#include "bridge/jni_support.h"
#include "bridge/native_export.h"
#include "bridge/scoped_jni.h"
#include "bridge/scoped_memory.h"

#include <new>

namespace vantrell {

namespace {

// The zero-terminated copies of the selected paths; frees those made.
using PathCopies = HeapBlockList<wchar_t>;

// The window given, or the foreground window for 0; null with an
// exception pending when there is none.
HWND chooseOwnerWindow(JNIEnv* env, jlong window) {
    if (window == 0) {
        HWND foreground = GetForegroundWindow();
        if (!foreground) throwIllegalState(env, "Cannot get active window");
        return foreground;
    }
    HWND given = longToHandle<HWND>(window);
    if (!IsWindow(given)) return throwIllegalState(env, "Invalid control handle");
    return given;
}

// Copies every element of the array; false with an exception pending at
// the first element that cannot be copied.
bool copyPaths(JNIEnv* env, jobjectArray paths, jsize count, PathCopies& copies) {
    for (jsize i = 0; i < count; ++i) {
        LocalRef<jstring> element(env, static_cast<jstring>(env->GetObjectArrayElement(paths, i)));
        if (!element) return throwIllegalArgument(env, "Null element");
        {
            StringChars chars(env, element.get());
            if (!chars) return throwIllegalArgument(env, "Null path");
            const std::size_t length = chars.length();
            if (length < 1) {
                throwIllegalArgument(env, "Empty path");
            } else if (HeapArray<wchar_t> copy = allocateArray<wchar_t>(length + 1)) {
                std::size_t n = 0;
                for (; n < length && chars.data()[n] != L'\0'; ++n) copy[n] = chars.data()[n];
                copy[n] = L'\0';
                copies.push(copy.release());
            } else {
                throwOutOfMemory(env, "Cannot allocate native path");
            }
        }
        if (env->ExceptionCheck()) return false;
    }
    return true;
}

// A new ShellMenu for the paths, or null with an exception pending (the
// object made on the way is destroyed again).
ShellMenu* makeShellMenu(JNIEnv* env, HWND window, HMENU menu, const wchar_t* const* paths, jsize count,
                         bool subclass) {
    ShellMenu* object = new (std::nothrow) ShellMenu(env, window, menu);
    if (!object) return throwOutOfMemory(env, "Cannot allocate ShellMenu");
    object->collectItemIds(paths, count);
    if (!env->ExceptionCheck()) object->fillMenu(subclass);
    if (env->ExceptionCheck()) {
        delete object;
        return nullptr;
    }
    addLiveMenu(object);
    return object;
}

jlong attachShellMenu(JNIEnv* env, jlong window, jlong menu, jobjectArray paths, jboolean subclass) {
    if (!paths) return throwNullPointer(env, "paths");
    HWND owner = chooseOwnerWindow(env, window);
    if (!owner) return 0;
    const jsize count = env->GetArrayLength(paths);
    if (count < 1) return throwIllegalArgument(env, "Empty paths array");
    PathCopies copies;
    if (!copies.reserve(static_cast<std::size_t>(count)))
        return throwOutOfMemory(env, "Cannot allocate native paths array");
    if (!copyPaths(env, paths, count, copies)) return 0;
    return handleToLong(
        makeShellMenu(env, owner, longToHandle<HMENU>(menu), copies.data(), count, subclass != JNI_FALSE));
}

void destroyShellMenu(JNIEnv* env, jlong nativeObject) {
    if (nativeObject == 0) {
        throwNullPointer(env, "nativeObject");
        return;
    }
    // Only the pointer-sized part is the object; a zero one is none.
    ShellMenu* object = longToHandle<ShellMenu*>(nativeObject);
    if (!object) return;
    if (!takeLiveMenu(object)) {
        throwIllegalArgument(env, "Unknown nativeObject");
        return;
    }
    delete object;
}

}  // namespace

}  // namespace vantrell

VANTRELL_NATIVE jlong JNICALL Java_com_vantrell_internal_io_win32_FileSystem_nShellMenuAttach(JNIEnv* env, jclass,
                                                                                              jlong window, jlong menu,
                                                                                              jobjectArray paths,
                                                                                              jboolean subclass, jint) {
    if (!vantrell::requireReady(env)) return 0;
    return vantrell::attachShellMenu(env, window, menu, paths, subclass);
}

VANTRELL_NATIVE void JNICALL Java_com_vantrell_internal_io_win32_FileSystem_nShellMenuDestroy(JNIEnv* env, jclass,
                                                                                              jlong nativeObject) {
    if (!vantrell::requireReady(env)) return;
    vantrell::destroyShellMenu(env, nativeObject);
}
