// thumb and menu: the shell natives. Both run on this thread with COM
// initialised here (the library never initialises COM itself).
#include "commands.h"
#include "paths.h"
#include "text.h"

#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <vector>

namespace tool {

namespace {

// Handles as the library passes them in a Java long: the pointer-sized
// value, sign-extended; on the way back only a pointer's width counts.
jlong handleToLong(const void* handle) { return static_cast<jlong>(reinterpret_cast<intptr_t>(handle)); }
template <class T>
T longToHandle(jlong value) {
    return reinterpret_cast<T>(static_cast<intptr_t>(value));  // NOLINT(performance-no-int-to-ptr): a handle in a long
}

struct ComApartment {
    ComApartment() = default;
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    HRESULT hr = OleInitialize(nullptr);
    ~ComApartment() {
        if (SUCCEEDED(hr)) OleUninitialize();
    }
};

// A 32-bit bottom-up .bmp of the bitmap; the reason on failure.
std::string writeBitmap(HBITMAP bitmap, const std::wstring& path, int& width, int& height) {
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm)) return "the bitmap cannot be read";
    width = bm.bmWidth;
    height = bm.bmHeight;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight) * 4);
    HDC dc = GetDC(nullptr);
    const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (lines != bm.bmHeight) return "the bitmap's pixels cannot be read";
    BITMAPFILEHEADER file{};
    file.bfType = 0x4d42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return "cannot write " + utf8(path);
    bool ok = std::fwrite(&file, sizeof file, 1, f) == 1 &&
              std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? "" : "cannot write " + utf8(path);
}

int runThumb(Session& s, Args& a) {
    if (const std::string e = a.check({"FILE", "WIDTH", "HEIGHT", "[OUT.bmp]"}); !e.empty()) return s.usage(e);
    const std::vector<std::wstring> p = a.positional();
    long long width = 0, height = 0;
    // The bitmap is read back at 4 bytes a pixel.
    constexpr long long kLargest = 16384;
    for (const std::string& e :
         {readNumber("WIDTH", p[1], 1, kLargest, width), readNumber("HEIGHT", p[2], 1, kLargest, height)})
        if (!e.empty()) return s.usage(e);
    const std::wstring path = fullPath(p[0]);
    const std::wstring out = p.size() == 4 ? fullPath(p[3]) : fullPath(baseName(path) + L".thumb.bmp");
    for (const std::wstring* named : {&path, &out})
        if (const std::string why = refusalOf(*named, named == &out); !why.empty()) return s.refuse(why);
    if (isFolder(path)) return s.usage(utf8(path) + " is a folder; thumb wants a file");
    if (const int c = s.start()) return c;
    auto thumbnail = s.native<jlong(host::Object*, jint, jint, jint)>("nGetThumbnail");
    if (!thumbnail) return kUnavailable;
    ComApartment com;
    const jlong result = (*thumbnail)(s.string(path), static_cast<jint>(width), static_cast<jint>(height), 0);
    if (s.failed(path)) return kJavaException;
    if (result == 0)
        return s.unavailable("the shell gives no thumbnail for " + utf8(path) +
                             (underWine() ? " (Wine has no thumbnail extractor for any file type)" : ""));
    HBITMAP bitmap = longToHandle<HBITMAP>(result);
    int w = 0, h = 0;
    const std::string error = writeBitmap(bitmap, out, w, h);
    DeleteObject(bitmap);  // the caller owns the bitmap
    if (!error.empty()) return s.unavailable(error);
    if (s.json) {
        Json j;
        s.out(j.beginObject()
                  .field("file", utf8(path))
                  .field("bitmap", utf8(out))
                  .field("width", w)
                  .field("height", h)
                  .endObject());
    } else {
        s.out(format("%dx%d thumbnail written to %s\n", w, h, utf8(out).c_str()));
    }
    return kOk;
}

// --- menu ---------------------------------------------------------------

struct Window {
    HWND hwnd = nullptr;
    ATOM atom = 0;
    Window() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VantrellToolMenuOwner";
        atom = RegisterClassW(&wc);
        // Hidden: the menu is only filled and read, never shown.
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"vantrell menu", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               200, 200, nullptr, nullptr, wc.hInstance, nullptr);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() {
        if (hwnd) DestroyWindow(hwnd);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a class atom stands for the class name (MAKEINTATOM)
        if (atom) UnregisterClassW(reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(atom)), GetModuleHandleW(nullptr));
    }
};

struct MenuItem {
    bool separator = false;
    bool ownerDrawn = false;
    bool disabled = false;
    UINT id = 0;
    std::string text;
    std::vector<MenuItem> submenu;
};

std::vector<MenuItem> readMenu(HMENU menu, int depth) {
    std::vector<MenuItem> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        MenuItem item;
        item.separator = info.fType & MFT_SEPARATOR;
        item.ownerDrawn = info.fType & MFT_OWNERDRAW;
        item.disabled = info.fState & MFS_DISABLED;
        item.id = info.wID;
        if (!item.separator && info.cch > 0) {
            std::vector<wchar_t> text(info.cch + 1);
            info.fMask = MIIM_STRING;
            info.dwTypeData = text.data();
            info.cch = static_cast<UINT>(text.size());
            if (GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
                for (const wchar_t* c = text.data(); *c; ++c) {
                    if (*c == L'&' && c[1] != L'&') continue;  // the access key's mark
                    item.text += utf8(std::wstring(1, *c));
                }
            }
        }
        if (info.hSubMenu && depth < 4) item.submenu = readMenu(info.hSubMenu, depth + 1);
        items.push_back(std::move(item));
    }
    return items;
}

void menuJson(Json& j, const std::vector<MenuItem>& items) {
    j.beginArray();
    for (const auto& item : items) {
        j.beginObject();
        if (item.separator) {
            j.field("separator", true);
        } else {
            j.field("id", item.id).field("text", item.text);
            if (item.ownerDrawn) j.field("ownerDrawn", true);
            if (item.disabled) j.field("disabled", true);
            if (!item.submenu.empty()) menuJson(j.key("submenu"), item.submenu);
        }
        j.endObject();
    }
    j.endArray();
}

void menuText(std::string& out, const std::vector<MenuItem>& items, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 4, ' ');
    for (const auto& item : items) {
        if (item.separator) {
            out += indent + "       ------\n";
            continue;
        }
        out += indent + format("%5u  ", item.id) +
               (item.text.empty() && item.ownerDrawn ? "(owner-drawn)" : item.text) +
               (item.disabled ? "  (disabled)" : "") + (item.submenu.empty() ? "" : " >") + "\n";
        menuText(out, item.submenu, depth + 1);
    }
}

int runMenu(Session& s, Args& a) {
    if (const std::string e = a.check({"PATH..."}); !e.empty()) return s.usage(e);
    std::vector<std::wstring> paths;
    for (const auto& p : a.positional()) {
        paths.push_back(fullPath(p));
        if (const std::string why = refusalOf(paths.back(), false); !why.empty()) return s.refuse(why);
    }
    for (const auto& p : paths)
        if (!sameIgnoringCase(parentOf(p), parentOf(paths.front())))
            return s.usage("the PATHs must lie in one folder; " + utf8(p) + " is not in " +
                           utf8(parentOf(paths.front())));
    if (const int c = s.start()) return c;
    auto attach = s.native<jlong(jlong, jlong, host::Object*, bool, jint)>("nShellMenuAttach");
    auto destroy = s.native<void(jlong)>("nShellMenuDestroy");
    if (!attach || !destroy) return kUnavailable;

    ComApartment com;
    Window window;
    if (!window.hwnd)
        return s.unavailable(
            format("no window can be made (error %lu): the shell menu needs a window and a display", GetLastError()));
    HMENU menu = CreatePopupMenu();
    // The tool's own popup menu: the shell adds its items behind whatever is there.
    const jlong shellMenu = (*attach)(handleToLong(window.hwnd), handleToLong(menu), s.stringArray(paths), false, 0);
    int code = kOk;
    if (s.failed(paths.front())) {
        code = kJavaException;
    } else {
        const std::vector<MenuItem> items = readMenu(menu, 0);
        if (s.json) {
            Json j;
            j.beginObject().key("paths").beginArray();
            for (const auto& p : paths) j.value(utf8(p));
            j.endArray();
            menuJson(j.key("items"), items);
            s.out(j.endObject());
        } else {
            std::string text;
            menuText(text, items, 0);
            s.out(text.empty() ? "the shell added no items\n" : text);
        }
        (*destroy)(shellMenu);
        if (s.failed(paths.front())) code = kJavaException;
    }
    DestroyMenu(menu);
    return code;
}

}  // namespace

const Command kThumb{"thumb", "thumb FILE WIDTH HEIGHT [OUT.bmp]",
                     "the shell's thumbnail of a file, as .bmp (nGetThumbnail)",
                     "Asks the shell's thumbnail extractor of FILE's type for a WIDTH x HEIGHT picture and\n"
                     "writes it as a 32-bit .bmp (default: FILE's name + .thumb.bmp in the current folder).",
                     runThumb};

const Command kMenu{"menu", "menu PATH...", "the items the shell's context menu adds (nShellMenuAttach)",
                    "Attaches the shell's context menu of the PATHs (all in one folder) to a popup menu of a\n"
                    "hidden window, lists the items with their command identifiers (10000 to 20000) and\n"
                    "destroys the menu again. Nothing is run. Needs a display.",
                    runMenu};

}  // namespace tool
