#include "live_menus.h"
#include "shell_menu.h"

#include "bridge/errors.h"
#include "bridge/handle_long.h"
#include "bridge/jni_support.h"
#include "bridge/scoped_jni.h"
#include "bridge/scoped_memory.h"
#include "natives_routines.h"

#include <new>

namespace vantrell {

namespace {

// The zero-terminated copies of the selected paths; frees those made.
class PathCopies {
public:
    explicit PathCopies(jsize count) : items_(allocateArray<wchar_t*>(static_cast<std::size_t>(count))) {}
    ~PathCopies() {
        for (jsize i = 0; i < made_; ++i) std::free(items_[i]);
    }
    PathCopies(const PathCopies&) = delete;
    PathCopies& operator=(const PathCopies&) = delete;

    explicit operator bool() const { return static_cast<bool>(items_); }
    const wchar_t* const* get() const { return items_.get(); }
    void add(wchar_t* copy) { items_[made_++] = copy; }

private:
    HeapArray<wchar_t*> items_;
    jsize made_ = 0;
};

// The window given, or the foreground window for 0; null with an
// exception pending when there is none.
HWND chooseOwnerWindow(JNIEnv* env, jlong window) {
    if (window == 0) {
        HWND foreground = GetForegroundWindow();
        if (!foreground) throwIllegalState(env, "Cannot get active window");
        return foreground;
    }
    HWND given = longToHandle<HWND>(window);
    if (!IsWindow(given)) {
        throwIllegalState(env, "Invalid control handle");
        return nullptr;
    }
    return given;
}

// Copies every element of the array; false with an exception pending at
// the first element that cannot be copied.
bool copyPaths(JNIEnv* env, jobjectArray paths, jsize count, PathCopies& copies) {
    for (jsize i = 0; i < count; ++i) {
        LocalRef<jstring> element(env, static_cast<jstring>(env->GetObjectArrayElement(paths, i)));
        if (!element) {
            throwIllegalArgument(env, "Null element");
            return false;
        }
        {
            StringChars chars(env, element.get());
            if (!chars) {
                throwIllegalArgument(env, "Null path");
                return false;
            }
            const std::size_t length = chars.length();
            if (length < 1) {
                throwIllegalArgument(env, "Empty path");
            } else if (HeapArray<wchar_t> copy = allocateArray<wchar_t>(length + 1)) {
                std::size_t n = 0;
                for (; n < length && chars.data()[n] != L'\0'; ++n) copy[n] = chars.data()[n];
                copy[n] = L'\0';
                copies.add(copy.release());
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
    if (!object) {
        throwOutOfMemory(env, "Cannot allocate ShellMenu");
        return nullptr;
    }
    object->collectItemIds(paths, count);
    if (!env->ExceptionCheck()) object->fillMenu(subclass);
    if (env->ExceptionCheck()) {
        delete object;
        return nullptr;
    }
    addLiveMenu(object);
    return object;
}

}  // namespace

jlong shellMenuAttach(JNIEnv* env, jlong window, jlong menu, jobjectArray paths, jboolean subclass) {
    if (!paths) {
        throwNullPointer(env, "paths");
        return 0;
    }
    HWND owner = chooseOwnerWindow(env, window);
    if (!owner) return 0;
    const jsize count = env->GetArrayLength(paths);
    if (count < 1) {
        throwIllegalArgument(env, "Empty paths array");
        return 0;
    }
    PathCopies copies(count);
    if (!copies) {
        throwOutOfMemory(env, "Cannot allocate native paths array");
        return 0;
    }
    if (!copyPaths(env, paths, count, copies)) return 0;
    return handleToLong(
        makeShellMenu(env, owner, longToHandle<HMENU>(menu), copies.get(), count, subclass != JNI_FALSE));
}

void shellMenuDestroy(JNIEnv* env, jlong nativeObject) {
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

}  // namespace vantrell
