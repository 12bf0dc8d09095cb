#include "places.h"

#include <objbase.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>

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

namespace {

decltype(&CopyFileExW) systemCopyFileExW = nullptr;

BOOL WINAPI progressCopy(LPCWSTR source, LPCWSTR destination, LPPROGRESS_ROUTINE routine, LPVOID data,
                         LPBOOL cancel, DWORD flags) {
    if (!systemCopyFileExW(source, destination, nullptr, nullptr, cancel, flags)) return FALSE;
    if (!routine) return TRUE;
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExW(source, GetFileExInfoStandard, &attributes)) return FALSE;
    LARGE_INTEGER total, done;
    total.QuadPart = (LONGLONG(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    done.QuadPart = 0;
    DWORD answer = routine(total, done, total, done, 1, CALLBACK_STREAM_SWITCH, nullptr, nullptr, data);
    while (answer == PROGRESS_CONTINUE && done.QuadPart < total.QuadPart) {
        done.QuadPart = std::min<LONGLONG>(done.QuadPart + 0x10000, total.QuadPart);
        answer = routine(total, done, total, done, 1, CALLBACK_CHUNK_FINISHED, nullptr, nullptr, data);
    }
    if (answer == PROGRESS_STOP || answer == PROGRESS_CANCEL) {
        SetLastError(ERROR_REQUEST_ABORTED);
        return FALSE;
    }
    return TRUE;
}

decltype(&DeviceIoControl) systemDeviceIoControl = nullptr;
std::vector<unsigned char> linkData;

BOOL WINAPI symbolicLinkIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                  LPDWORD returned, LPOVERLAPPED overlapped) {
    if (code != FSCTL_GET_REPARSE_POINT)
        return systemDeviceIoControl(h, code, in, inSize, out, outSize, returned, overlapped);
    if (outSize < linkData.size()) {
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    std::memcpy(out, linkData.data(), linkData.size());
    *returned = static_cast<DWORD>(linkData.size());
    return TRUE;
}

void put16(std::vector<unsigned char>& b, size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

host::ImportPatch standInProgressCopy(host::Library& dll) {
    host::ImportPatch patch = dll.replaceImport("kernel32.dll", "CopyFileExW", reinterpret_cast<void*>(&progressCopy));
    systemCopyFileExW = patch.original<decltype(&CopyFileExW)>();
    return patch;
}

host::ImportPatch standInSymbolicLink(host::Library& dll, const std::u16string& target) {
    // Tag, data length, reserved; substitute name offset and length, print
    // name offset and length; flags (0: absolute); the names from byte 20.
    const unsigned nameBytes = static_cast<unsigned>(target.size() * 2);
    linkData.assign(20 + 2 * nameBytes, 0);
    put16(linkData, 0, 0x000C);
    put16(linkData, 2, 0xA000);
    put16(linkData, 4, 12 + 2 * nameBytes);
    put16(linkData, 8, 0);
    put16(linkData, 10, nameBytes);
    put16(linkData, 12, nameBytes);
    put16(linkData, 14, nameBytes);
    for (int copy = 0; copy < 2; ++copy)
        std::memcpy(linkData.data() + 20 + copy * nameBytes, target.data(), nameBytes);
    host::ImportPatch patch =
        dll.replaceImport("kernel32.dll", "DeviceIoControl", reinterpret_cast<void*>(&symbolicLinkIoControl));
    systemDeviceIoControl = patch.original<decltype(&DeviceIoControl)>();
    return patch;
}

}  // namespace reliability
