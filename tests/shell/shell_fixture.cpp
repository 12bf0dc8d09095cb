#include "shell_fixture.h"

#include <ole2.h>

namespace shell_test {

namespace {

constexpr wchar_t kClassName[] = L"VantrellShellTestWindow";

bool isRecorded(UINT message) {
    switch (message) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
    case WM_UNINITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_APP: return true;
    default: return false;
    }
}

LRESULT CALLBACK testWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && isRecorded(message)) {
        self->seen.push_back({message, wParam, lParam});
        if (self->onMessage) self->onMessage(self->seen.back());
        return TestWindow::kAnswer;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

TestWindow::TestWindow(int x, int y) {
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &testWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassW(&wc);
    }();
    if (!atom) return;
    hwnd_ = CreateWindowExW(0, kClassName, L"shell test", WS_POPUP, x, y, 320, 240, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TestWindow::~TestWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
}

WNDPROC TestWindow::ownProcedure() { return &testWindowProc; }

WNDPROC TestWindow::currentProcedure() const {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC));
}

void ShellTest::SetUp() {
    DllTest::SetUp();
    initialise();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    comReady_ = true;
}

void ShellTest::TearDown() {
    window_.reset();
    if (comReady_) OleUninitialize();
    DllTest::TearDown();
}

TestWindow& ShellTest::window() {
    if (!window_) window_ = std::make_unique<TestWindow>();
    return *window_;
}

host::Object* ShellTest::stringArray(const std::vector<host::Object*>& elements) {
    return vm.newObjectArray(vm.findClass("java/lang/String"), elements);
}

host::Object* ShellTest::paths(const std::vector<std::wstring>& files) {
    std::vector<host::Object*> strings;
    for (const std::wstring& f : files) strings.push_back(vm.newString(testing_support::toUtf8(f)));
    return stringArray(strings);
}

jlong ShellTest::attach(jlong window, jlong menu, host::Object* paths, bool subclass) {
    return dll.native<natives::nShellMenuAttach>()(window, menu, paths, subclass, 0);
}

void ShellTest::destroy(jlong object) { dll.native<natives::nShellMenuDestroy>()(object); }

jlong ShellTest::thumbnail(host::Object* path, jint width, jint height) {
    return dll.native<natives::nGetThumbnail>()(path, width, height, 0);
}

jlong ShellTest::thumbnail(const std::wstring& path, jint width, jint height) {
    return thumbnail(vm.newString(testing_support::toUtf8(path)), width, height);
}

std::vector<UINT> menuItemIds(HMENU menu) {
    std::vector<UINT> ids;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        ids.push_back(info.fType & MFT_SEPARATOR ? 0 : info.wID);
    }
    return ids;
}

int findMenuItem(HMENU menu, const std::wstring& text) {
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t buffer[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), buffer, 256, MF_BYPOSITION);
        std::wstring label;
        for (const wchar_t* p = buffer; *p; ++p)
            if (*p != L'&') label += *p;
        if (label == text) return i;
    }
    return -1;
}

}  // namespace shell_test
