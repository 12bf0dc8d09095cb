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
    dll.native<natives::nInitStatic>()();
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

std::string expectedSystemMessage(long code, const char* prefix) {
    wchar_t buffer[2048];
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code),
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 2048, nullptr);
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

HMODULE moduleHolding(const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
    return module;
}

}  // namespace testing_support
