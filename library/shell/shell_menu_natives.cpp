#include "live_menus.h"
#include "menu_routing.h"
#include "shell_menu.h"

#include "bridge/errors.h"
#include "bridge/handle_long.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/path_form.h"
#include "bridge/scoped_jni.h"
#include "bridge/scoped_memory.h"
#include "natives_routines.h"

#include <cstdint>
#include <cwchar>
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

// The refusal of a path that the shell would take for another item, or
// null. The shell reads a path up to its first zero: one there leaves
// nothing (the shell would take the empty rest for "My Computer"), one
// further on names another file. A name that the ordinary Win32 form
// rewrites (a trailing dot or space, a reserved device name) names another
// file or a device there, and the shell takes no literal or
// device-namespace form (nor would its verbs act on one): buildShellForm
// refuses those.
const char* shellPathRefusal(const JavaPath& path) {
    if (path.status() == JavaPath::Status::ZeroUnit)
        return path.chars().data()[0] == L'\0' ? "Empty path" : "Invalid input path";
    if (path.status() == JavaPath::Status::Unresolvable) return "Invalid input path";
    if (!path.ok()) return nullptr;  // no memory for the copy
    if (path.length() < 1) return "Empty path";
    return nullptr;
}

// Copies every element of the array; false with an exception pending at
// the first element that cannot be copied.
bool copyPaths(JNIEnv* env, Borrowed<jobjectArray> paths, jsize count, PathCopies& copies) {
    for (jsize i = 0; i < count; ++i) {
        LocalRef<jstring> element(env, static_cast<jstring>(env->GetObjectArrayElement(paths.get(), i)));
        if (!element) return throwIllegalArgument(env, "Null element");
        {
            const JavaPath path(env, element);
            if (path.status() == JavaPath::Status::NoCharacters) return throwIllegalArgument(env, "Null path");
            ShellForm shell = path.ok() ? buildShellForm(path.c_str(), path.length()) : ShellForm();
            if (const char* refusal = shellPathRefusal(path)) {
                throwIllegalArgument(env, refusal);
            } else if (shell.refused) {
                throwIllegalArgument(env, "Invalid input path");
            } else if (shell.path) {
                copies.push(shell.path.release());
            } else {
                throwOutOfMemory(env, "Cannot allocate native path");
            }
        }
        if (env->ExceptionCheck()) return false;
    }
    return true;
}

// The value of a new ShellMenu for the paths, or 0 with an exception
// pending (the object made on the way is destroyed again).
std::uintptr_t makeShellMenu(JNIEnv* env, HWND window, HMENU menu, const wchar_t* const* paths, jsize count,
                             bool subclass) {
    releaseStrandedMenus();
    // Reserved first, so that a process that has used every value changes
    // no menu. That takes billions of attaches on the 32-bit DLL.
    const std::uintptr_t value = reserveLiveMenuValue();
    ShellMenu* object = value ? new (std::nothrow) ShellMenu(env, window, menu) : nullptr;
    if (!object) return throwOutOfMemory(env, "Cannot allocate ShellMenu");
    object->collectItemIds(paths, count);
    if (!env->ExceptionCheck()) object->fillMenu(subclass);
    if (env->ExceptionCheck()) {
        delete object;
        return 0;
    }
    addLiveMenu(object, value);
    return value;
}

}  // namespace

jlong shellMenuAttach(JNIEnv* env, jlong window, jlong menu, Borrowed<jobjectArray> paths, jboolean subclass) {
    if (!paths) return throwNullPointer(env, "paths");
    HWND owner = chooseOwnerWindow(env, window);
    if (!owner) return 0;
    const jsize count = env->GetArrayLength(paths.get());
    if (count < 1) return throwIllegalArgument(env, "Empty paths array");
    PathCopies copies;
    if (!copies.reserve(static_cast<std::size_t>(count)))
        return throwOutOfMemory(env, "Cannot allocate native paths array");
    if (!copyPaths(env, paths, count, copies)) return 0;
    return liveMenuLong(
        makeShellMenu(env, owner, longToHandle<HMENU>(menu), copies.data(), count, subclass != JNI_FALSE));
}

void shellMenuDestroy(JNIEnv* env, jlong nativeObject) {
    if (nativeObject == 0) {
        throwNullPointer(env, "nativeObject");
        return;
    }
    // Only the pointer-sized part is the value; a zero one is none.
    const std::uintptr_t value = liveMenuValue(nativeObject);
    if (value == 0) return;
    ShellMenu* object = takeLiveMenu(value);
    if (!object) {
        throwIllegalArgument(env, "Unknown nativeObject");
        return;
    }
    destroyShellMenuObject(object);
}

}  // namespace vantrell
