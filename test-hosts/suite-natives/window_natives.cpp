// The natives of com.vantrell.internal.io.SuiteNatives (java/src/test) that
// reach a window, its menus and the clipboard.
#include "java_support.h"
#include "window_thread.h"

#include <windows.h>
#include <jni.h>
#include <shellapi.h>

#include <string>
#include <vector>

using suite::raise;

namespace {

// NOLINTBEGIN(performance-no-int-to-ptr): handles carried in a Java long
HWND window(jlong value) { return reinterpret_cast<HWND>(static_cast<intptr_t>(value)); }
HMENU menu(jlong value) { return reinterpret_cast<HMENU>(static_cast<intptr_t>(value)); }
// NOLINTEND(performance-no-int-to-ptr)

class OpenClipboardScope {
public:
    OpenClipboardScope() : open_(OpenClipboard(nullptr) != FALSE) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_vantrell_internal_io_SuiteNatives_nFindWindow(JNIEnv* env, jclass, jstring title) {
    const std::wstring text = suite::javaString(env, title);
    return static_cast<jlong>(reinterpret_cast<intptr_t>(FindWindowW(nullptr, text.c_str())));
}

JNIEXPORT jlong JNICALL Java_com_vantrell_internal_io_SuiteNatives_nWindowProcedure(JNIEnv*, jclass, jlong handle) {
    return static_cast<jlong>(GetWindowLongPtrW(window(handle), GWLP_WNDPROC));
}

JNIEXPORT jlong JNICALL Java_com_vantrell_internal_io_SuiteNatives_nSendMessage(JNIEnv*, jclass, jlong handle,
                                                                                jint message, jlong wParam,
                                                                                jlong lParam) {
    return static_cast<jlong>(SendMessageW(window(handle), static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                                           static_cast<LPARAM>(lParam)));
}

JNIEXPORT jboolean JNICALL Java_com_vantrell_internal_io_SuiteNatives_nPostMessage(JNIEnv*, jclass, jlong handle,
                                                                                   jint message, jlong wParam,
                                                                                   jlong lParam) {
    return PostMessageW(window(handle), static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam))
               ? JNI_TRUE
               : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantrell_internal_io_SuiteNatives_nSetWindowSize(JNIEnv*, jclass, jlong handle,
                                                                                     jint width, jint height) {
    return SetWindowPos(window(handle), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? JNI_TRUE
               : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantrell_internal_io_SuiteNatives_nInvalidate(JNIEnv*, jclass, jlong handle) {
    return InvalidateRect(window(handle), nullptr, TRUE) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vantrell_internal_io_SuiteNatives_nRunOnWindowThread(JNIEnv* env, jclass, jlong handle,
                                                                                     jobject task) {
    suite::runOnWindowThread(env, window(handle), task);
}

JNIEXPORT jint JNICALL Java_com_vantrell_internal_io_SuiteNatives_nOleInitialize(JNIEnv*, jclass) {
    return static_cast<jint>(OleInitialize(nullptr));
}

JNIEXPORT void JNICALL Java_com_vantrell_internal_io_SuiteNatives_nOleUninitialize(JNIEnv*, jclass) {
    OleUninitialize();
}

JNIEXPORT jlong JNICALL Java_com_vantrell_internal_io_SuiteNatives_nCreatePopupMenu(JNIEnv*, jclass) {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(CreatePopupMenu()));
}

// Shows the popup menu for the window, as the application does on a
// right-click, with the keys already posted for its menu loop to read: the
// loop sends the window the menu's messages and, for a chosen item, posts it
// WM_COMMAND. Call on the window's thread.
JNIEXPORT jboolean JNICALL Java_com_vantrell_internal_io_SuiteNatives_nTrackPopupMenu(JNIEnv* env, jclass, jlong handle,
                                                                                      jlong popup, jintArray keys) {
    const jsize count = keys ? env->GetArrayLength(keys) : 0;
    std::vector<jint> virtualKeys(static_cast<size_t>(count));
    if (count) env->GetIntArrayRegion(keys, 0, count, virtualKeys.data());
    for (jint key : virtualKeys) {
        PostMessageW(window(handle), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        PostMessageW(window(handle), WM_KEYUP, static_cast<WPARAM>(key), static_cast<LPARAM>(0xC0000000u));
    }
    return TrackPopupMenuEx(menu(popup), TPM_LEFTALIGN | TPM_RIGHTBUTTON, 40, 40, window(handle), nullptr) ? JNI_TRUE
                                                                                                           : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantrell_internal_io_SuiteNatives_nDeleteObject(JNIEnv*, jclass, jlong handle) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle carried in a Java long
    return DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(handle))) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantrell_internal_io_SuiteNatives_nDestroyMenu(JNIEnv*, jclass, jlong handle) {
    return DestroyMenu(menu(handle)) ? JNI_TRUE : JNI_FALSE;
}

// "<identifier> <text>" for each item of the menu (separators have no text).
JNIEXPORT jobjectArray JNICALL Java_com_vantrell_internal_io_SuiteNatives_nMenuItems(JNIEnv* env, jclass,
                                                                                     jlong handle) {
    std::vector<std::wstring> items;
    const int count = GetMenuItemCount(menu(handle));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = static_cast<UINT>(sizeof text / sizeof text[0]);
        if (!GetMenuItemInfoW(menu(handle), static_cast<UINT>(i), TRUE, &info)) continue;
        items.push_back(std::to_wstring(info.wID) + L" " + text);
    }
    return suite::javaStrings(env, items);
}

// The files of the clipboard's file list (CF_HDROP), or null when it has none.
JNIEXPORT jobjectArray JNICALL Java_com_vantrell_internal_io_SuiteNatives_nClipboardFiles(JNIEnv* env, jclass) {
    OpenClipboardScope clipboard;
    if (!clipboard) {
        raise(env, "java/lang/IllegalStateException", "OpenClipboard failed (" + std::to_string(GetLastError()) + ")");
        return nullptr;
    }
    auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    if (!drop) return nullptr;
    std::vector<std::wstring> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, &name[0], static_cast<UINT>(name.size())));
        files.push_back(name);
    }
    return suite::javaStrings(env, files);
}

}  // extern "C"
