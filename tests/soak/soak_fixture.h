// The soak: each native called many times in one process on one path,
// with the process's resources taken after a warm-up and again at the end.
#pragma once

#include "support/dll_test.h"
#include "support/scratch_dir.h"
#include "usage.h"

#include <functional>
#include <string>
#include <vector>

namespace soak_test {

constexpr int kCalls = 10000;
constexpr int kWarmUp = 200;

// One native on one path. `call` makes one call and answers "" when the
// result is right, else what was wrong.
struct SoakCase {
    const char* native;
    const char* path;
    std::function<std::string()> call;
    // Optional: the system call the native makes, made straight from the
    // test with the same input. What it adds to the process heap per round
    // is the system's own and allowed to the native too.
    std::function<void()> system = nullptr;
};

class SoakTest : public testing_support::DllTest {
protected:
    void SetUp() override;

    // Runs each case kWarmUp times, then kCalls times between two
    // measurements; prints both and fails on a wrong result or growth.
    void soak(const std::vector<SoakCase>& cases);

    host::Object* str(const std::wstring& text) { return vm.newString(testing_support::toUtf8(text)); }

    // "" when the call left an exception of class `cls` pending (with
    // `message` unless it is null), which is then cleared; with `cls` null,
    // "" when nothing is pending.
    std::string pending(const char* cls, const char* message = nullptr);
    static std::string expect(bool ok, const char* what) { return ok ? std::string() : std::string(what); }

    testing_support::ScratchDir scratch;
};

}  // namespace soak_test
