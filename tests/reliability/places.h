// What the reliability tests work on: files, folders and a window of their
// own, and stand-ins for the system functions Wine lacks.
#pragma once

#include "loader.h"
#include "support/dll_test.h"
#include "support/scratch_dir.h"
#include "vm.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace reliability {

constexpr size_t kFileBytes = 3 * 0x10000 + 3392;  // three full chunks and a short one
constexpr int kListedFiles = 17;                   // one more than the listing's first array holds

struct Places {
    Places();
    ~Places();
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;

    testing_support::ScratchDir scratch;
    std::wstring file1, file2;  // kFileBytes each, the same bytes
    std::wstring listing;       // kListedFiles files
    std::wstring watched;       // an empty folder

    // A hidden top-level window of the test's own (null without a display).
    HWND window();

private:
    HWND window_ = nullptr;
};

// The library started, COM initialised on the thread (as the application's
// user-interface thread has it) and the places made.
class PlacesTest : public testing_support::DllTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<Places> places_;

private:
    bool comReady_ = false;
};

host::Object* javaString(host::Vm& vm, const std::wstring& text);
host::Object* stringArray(host::Vm& vm, const std::vector<host::Object*>& elements);

}  // namespace reliability
