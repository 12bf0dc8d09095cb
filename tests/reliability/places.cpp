#include "places.h"

#include <objbase.h>

namespace reliability {

Places::Places() {
    std::string bytes(kFileBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    file1 = scratch.writeFile(L"one.bin", bytes);
    file2 = scratch.writeFile(L"two.bin", bytes);
    listing = scratch.makeDir(L"listing");
    for (int i = 0; i < kListedFiles; ++i)
        scratch.writeFile(L"listing\\entry" + std::to_wstring(100 + i) + L".txt", std::string(size_t(i), 'x'));
    watched = scratch.makeDir(L"watched");
}

Places::~Places() {
    if (window_) DestroyWindow(window_);
}

HWND Places::window() {
    if (window_) return window_;
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"vantrell.reliability";
        return RegisterClassW(&wc);
    }();
    if (atom)
        window_ = CreateWindowExW(0, L"vantrell.reliability", L"reliability", WS_POPUP, 0, 0, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    return window_;
}

void PlacesTest::SetUp() {
    DllTest::SetUp();
    initialise();
    comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    places_ = std::make_unique<Places>();
}

void PlacesTest::TearDown() {
    places_.reset();
    if (comReady_) CoUninitialize();
    DllTest::TearDown();
}

host::Object* javaString(host::Vm& vm, const std::wstring& text) {
    return vm.newString(std::u16string(text.begin(), text.end()));
}

host::Object* stringArray(host::Vm& vm, const std::vector<host::Object*>& elements) {
    return vm.newObjectArray(vm.findClass("java/lang/String"), elements);
}

}  // namespace reliability
