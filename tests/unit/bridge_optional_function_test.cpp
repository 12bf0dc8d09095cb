// The look-up of optional system functions (library code linked in): the
// system's answer, null for a function the system lacks, and one answer
// for threads that ask at the same time.
#include "bridge/optional_function.h"
#include "support/dll_test.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace vantrell;

namespace {

using CreateSymbolicLinkProc = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);

}  // namespace

TEST(OptionalFunction, TheSystemsAnswerOrNull) {
    OptionalSystemFunction<CreateSymbolicLinkProc> present(fileFunctionsModule, "CreateSymbolicLinkW");
    OptionalSystemFunction<CreateSymbolicLinkProc> absent(fileFunctionsModule, "CreateNoSuchThingW");
    const auto expected = reinterpret_cast<CreateSymbolicLinkProc>(reinterpret_cast<void*>(
        GetProcAddress(testing_support::moduleHolding(fileFunctionsModule()), "CreateSymbolicLinkW")));
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(present.get(), expected);
    EXPECT_EQ(present.get(), expected);
    EXPECT_EQ(absent.get(), nullptr);
    EXPECT_EQ(absent.get(), nullptr);
}

TEST(OptionalFunction, ThreadsAskingFirstAtOnceAllGetTheAnswer) {
    for (int round = 0; round < 20; ++round) {
        OptionalSystemFunction<CreateSymbolicLinkProc> function(fileFunctionsModule, "CreateSymbolicLinkW");
        std::vector<CreateSymbolicLinkProc> answers(8);
        std::vector<std::thread> threads;
        for (CreateSymbolicLinkProc& answer : answers) threads.emplace_back([&] { answer = function.get(); });
        for (std::thread& t : threads) t.join();
        for (CreateSymbolicLinkProc answer : answers) {
            ASSERT_NE(answer, nullptr) << "round " << round;
            EXPECT_EQ(answer, answers[0]);
        }
    }
}
