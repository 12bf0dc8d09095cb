#include "soak_fixture.h"

#include <chrono>
#include <cstdio>

namespace soak_test {

void SoakTest::SetUp() {
    DllTest::SetUp();
    initialise();
    countHeapBlocks(dll);
}

std::string SoakTest::pending(const char* cls, const char* message) {
    const std::string seen = vm.pendingClassName();
    const std::string text = vm.pendingMessage();
    vm.clearPendingException();
    if (!cls) return seen.empty() ? "" : "unexpected " + seen + " \"" + text + "\"";
    if (seen != cls)
        return std::string("expected ") + cls + ", got " + (seen.empty() ? "nothing" : seen + " \"" + text + "\"");
    if (message && text != message) return "expected message \"" + std::string(message) + "\", got \"" + text + "\"";
    return "";
}

void SoakTest::soak(const std::vector<SoakCase>& cases) {
    for (const SoakCase& c : cases) {
        std::string wrong;
        int wrongCalls = 0;
        auto run = [&](int n) {
            for (int i = 0; i < n; ++i) {
                std::string r = c.call();
                if (r.empty()) continue;
                if (wrongCalls++ == 0) wrong = r;
            }
        };
        std::int64_t systemGrowth = 0;
        if (c.system) {
            for (int i = 0; i < kWarmUp; ++i) c.system();
            const Usage start = measure(vm);
            for (int i = 0; i < kCalls; ++i) c.system();
            systemGrowth = measure(vm).processBytes - start.processBytes;
            std::printf("soak %s [%s]: the system's own call, %d times, adds %lld B to the process heap\n", c.native,
                        c.path, kCalls, static_cast<long long>(systemGrowth));
        }
        run(kWarmUp);
        const Usage before = measure(vm);
        const auto start = std::chrono::steady_clock::now();
        run(kCalls);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Usage after = measure(vm);
        std::printf("soak %s [%s]: %d calls in %.2f s\n  before: %s\n  after:  %s\n", c.native, c.path, kCalls, seconds,
                    describe(before).c_str(), describe(after).c_str());
        std::fflush(stdout);
        EXPECT_EQ(wrongCalls, 0) << c.native << " [" << c.path << "]: " << wrong;
        EXPECT_EQ(growth(before, after, systemGrowth), "") << c.native << " [" << c.path << "]";
        EXPECT_TRUE(vm.violations().empty()) << c.native << " [" << c.path << "]: " << vm.violations().front();
        if (!vm.violations().empty()) return;
    }
}

}  // namespace soak_test
