#include "dll_test.h"

#include <windows.h>

#include <cstdio>

namespace testing_support {

void DllTest::SetUp() {
    vm.clearViolations();
    vm.clearPendingException();
    vm.faults = host::Faults{};
}

void DllTest::TearDown() {
    for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
    vm.clearViolations();
    if (vm.pendingException())
        ADD_FAILURE() << "exception left pending: " << vm.pendingClassName() << ": " << vm.pendingMessage();
    vm.clearPendingException();
    vm.faults = host::Faults{};
}

void DllTest::initialise() {
    dll.native<void()>("nInitStatic")();
    ASSERT_EQ(vm.pendingException(), nullptr) << vm.pendingClassName() << ": " << vm.pendingMessage();
}

void DllTest::expectThrown(const std::string& className, const std::string& message) {
    EXPECT_EQ(vm.pendingClassName(), className);
    EXPECT_EQ(vm.pendingMessage(), message);
    vm.clearPendingException();
}

void DllTest::expectNothingPending() {
    EXPECT_EQ(vm.pendingException(), nullptr) << vm.pendingClassName() << ": " << vm.pendingMessage();
}

std::string toUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring toWide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

std::string expectedSystemMessage(long code, const char* prefix) {
    wchar_t buffer[2048];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 2048,
                             nullptr);
    std::wstring text;
    if (n == 0) {
        char unknown[64];
        std::snprintf(unknown, sizeof unknown, "Unknown error code [%ld]", code);
        text = toWide(unknown);
    } else {
        text.assign(buffer, n);
        if (text.size() > 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0) text.resize(text.size() - 2);
        if (text.size() > 1 && text.back() == L'.') text.pop_back();
    }
    if (!prefix) return toUtf8(text);
    return std::string(prefix) + " '" + toUtf8(text) + "'";
}

}  // namespace testing_support
