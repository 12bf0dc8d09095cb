// The fixture of tests that call the DLL's natives through the stand-in VM.
#pragma once

#include "loader.h"
#include "unicode_text.h"
#include "vm.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class DllTest : public ::testing::Test {
protected:
    host::Vm& vm = host::Vm::shared();
    host::Library& dll = host::Library::shared();

    void SetUp() override;
    // Every test ends with no JNI discipline broken and nothing pending
    // that it did not look at.
    void TearDown() override;

    // nInitStatic with the application's classes present; the state it
    // leaves lasts for the whole process.
    void initialise();

    // The pending exception's class and message, then clears it.
    void expectThrown(const std::string& className, const std::string& message);
    void expectNothingPending();
};

// Skips the running test unless no native has been called yet in this
// process (ctest runs every test in a process of its own).
#define REQUIRE_FRESH_PROCESS() \
    do { \
        if (host::nativeCallsInProcess() != 0) \
            GTEST_SKIP() << "needs a process of its own: run it alone or through ctest"; \
    } while (0)

// The message the library should raise for a system error code, computed
// here from the system's own text (never hard-coded wording).
std::string expectedSystemMessage(long code, const char* prefix = nullptr);

// The module whose image holds `address` (null when none does).
HMODULE moduleHolding(const void* address);

using jnicodec::toUtf8;
using jnicodec::toWide;

}  // namespace testing_support
