// The one owning template of the bridge (library code linked in): each value
// is closed exactly once, by its last owner, and a close never changes the
// thread's last error, whatever it does itself.
#include "bridge/scoped_handles.h"
#include "bridge/scoped_memory.h"
#include "bridge/unique_owner.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vantrell;

namespace {

// Records what it closes, and fails the close as a system call would.
std::vector<int> closed;
struct RecordingTraits {
    using Type = int;
    static int invalid() { return -1; }
    static void close(int value) {
        closed.push_back(value);
        SetLastError(ERROR_INVALID_HANDLE);
    }
};
using Owner = UniqueOwner<RecordingTraits>;

class Owning : public testing::Test {
protected:
    void SetUp() override { closed.clear(); }
};

}  // namespace

TEST_F(Owning, EachValueIsClosedOnceByItsLastOwner) {
    {
        Owner first(7);
        Owner second(std::move(first));
        EXPECT_FALSE(first);
        Owner third(8);
        third = std::move(second);  // 8 goes now; 7 moves on
        EXPECT_EQ(closed, std::vector<int>{8});
        EXPECT_EQ(third.get(), 7);
        Owner empty;
        Owner none(0);  // null holds nothing either
        EXPECT_FALSE(empty);
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(closed, (std::vector<int>{8, 7}));

    Owner given(9);
    const int taken = given.release();
    given.reset();
    int* slot = given.put();
    *slot = 10;
    given.reset(11);
    EXPECT_EQ(taken, 9);
    EXPECT_EQ(closed, (std::vector<int>{8, 7, 10}));
}

TEST_F(Owning, ResetToTheValueHeldNeitherClosesNorKeepsAClosedValue) {
    {
        Owner same(12);
        same.reset(same.get());
        EXPECT_TRUE(closed.empty());
        EXPECT_EQ(same.get(), 12);
    }
    EXPECT_EQ(closed, std::vector<int>{12});
}

TEST_F(Owning, ClosingKeepsTheThreadsLastError) {
    struct Case {
        const char* what;
        void (*close)();
    } cases[] = {
        {"reset", [] { Owner(5).reset(); }},
        {"scope end", [] { Owner scoped(5); }},
        {"move assignment",
         [] {
             Owner target(5);
             target = Owner(6);
         }},
        {"put", [] { *Owner(5).put() = -1; }},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        c.close();
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << c.what;
    }
    EXPECT_EQ(closed.size(), 5u);  // the move closes both

    // The library's own owners, with closes that succeed.
    SetLastError(ERROR_ACCESS_DENIED);
    UniqueLocalMem<BYTE>(static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, 16))).reset();
    HeapArray<char> heap = allocateArray<char>(16);
    heap.reset();
    UniqueMenu(CreatePopupMenu()).reset();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}
