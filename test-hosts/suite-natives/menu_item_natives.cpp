// The natives of com.vantrell.internal.io.SuiteNatives (java/src/test) that
// send a window the owner-draw messages of one menu item, as the system's
// menu sends them for an item with a callback bitmap (HBMMENU_CALLBACK, how
// SWT draws its items' images), and read what the window's procedure did.
#include "java_support.h"

#include <windows.h>
#include <jni.h>

#include <cstdint>

using suite::raise;

namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): a window handle carried in a Java long
HWND window(jlong value) { return reinterpret_cast<HWND>(static_cast<intptr_t>(value)); }

class MemoryCanvas {
public:
    MemoryCanvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        // NOLINTNEXTLINE(cppcoreguidelines-prefer-member-initializer): set beside the bitmap it measures
        count_ = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (dc_ && bitmap_) {
            previous_ = SelectObject(dc_, bitmap_);
            for (size_t i = 0; i < count_; ++i) pixels_[i] = 0x00ffffff;
        }
    }
    ~MemoryCanvas() {
        if (previous_) SelectObject(dc_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    explicit operator bool() const { return previous_ != nullptr; }
    HDC dc() const { return dc_; }
    // Pixels of that colour (0x00RRGGBB).
    jint count(std::uint32_t colour) const {
        GdiFlush();
        jint n = 0;
        for (size_t i = 0; i < count_; ++i) n += (pixels_[i] & 0x00ffffff) == colour ? 1 : 0;
        return n;
    }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    size_t count_ = 0;
};

}  // namespace

extern "C" {

// WM_MEASUREITEM of a menu item: {the procedure's result, itemWidth, itemHeight}
// (both sizes 0 before the message).
JNIEXPORT jintArray JNICALL Java_com_vantrell_internal_io_SuiteNatives_nMeasureMenuItem(JNIEnv* env, jclass,
                                                                                        jlong handle, jint id) {
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemID = static_cast<UINT>(id);
    const LRESULT result = SendMessageW(window(handle), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    const jint answer[] = {static_cast<jint>(result), static_cast<jint>(item.itemWidth),
                           static_cast<jint>(item.itemHeight)};
    jintArray array = env->NewIntArray(3);
    if (array) env->SetIntArrayRegion(array, 0, 3, answer);
    return array;
}

// WM_DRAWITEM of a menu item onto a white canvas of that size; the pixels of
// the colour given (0xRRGGBB) that the window's procedure drew.
JNIEXPORT jint JNICALL Java_com_vantrell_internal_io_SuiteNatives_nDrawMenuItem(JNIEnv* env, jclass, jlong handle,
                                                                                jlong menu, jint id, jint width,
                                                                                jint height, jint colour) {
    MemoryCanvas canvas(width, height);
    if (!canvas) {
        raise(env, "java/lang/IllegalStateException", "no memory canvas");
        return -1;
    }
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemID = static_cast<UINT>(id);
    item.itemAction = ODA_DRAWENTIRE;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the menu's handle carried in a Java long
    item.hwndItem = reinterpret_cast<HWND>(static_cast<intptr_t>(menu));
    item.hDC = canvas.dc();
    item.rcItem = {0, 0, width, height};
    SendMessageW(window(handle), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    return canvas.count(static_cast<std::uint32_t>(colour));
}

JNIEXPORT jboolean JNICALL Java_com_vantrell_internal_io_SuiteNatives_nEmptyClipboard(JNIEnv*, jclass) {
    if (!OpenClipboard(nullptr)) return JNI_FALSE;
    const BOOL emptied = EmptyClipboard();
    CloseClipboard();
    return emptied ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"

extern "C" {

// Marks a key as held (or released) in the calling thread's key state, which
// TranslateAccelerator reads; a posted key message does not change it.
JNIEXPORT jboolean JNICALL Java_com_vantrell_internal_io_SuiteNatives_nSetKeyHeld(JNIEnv*, jclass, jint key,
                                                                                  jboolean held) {
    BYTE state[256];
    if (!GetKeyboardState(state)) return JNI_FALSE;
    state[key & 0xff] = held ? 0x80 : 0;
    return SetKeyboardState(state) ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
