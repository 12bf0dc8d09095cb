// The copies of item identifier lists that a ShellMenu keeps (library code
// linked directly).
#include "shell/shell_menu.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <vector>

TEST(ShellItemIds, CopyHoldsTheItemsAndANewTerminatorOnly) {
    // Two items of odd sizes (5 and 3 bytes), their terminator, then bytes
    // that are not part of the list.
    const std::vector<BYTE> list = {5, 0, 'a', 'b', 'c', 3, 0, 'd', 0, 0, 0xEE, 0xEE};
    std::vector<BYTE> source(list);
    source.insert(source.begin(), 0x77);  // the list need not be aligned
    LPITEMIDLIST copy = vantrell::copyItemIdList(reinterpret_cast<LPCITEMIDLIST>(source.data() + 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(_msize(copy), 10u);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(copy);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 10), std::vector<BYTE>(list.begin(), list.begin() + 10));
    std::free(copy);

    const BYTE empty[] = {0, 0};
    LPITEMIDLIST emptyCopy = vantrell::copyItemIdList(reinterpret_cast<LPCITEMIDLIST>(empty));
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(_msize(emptyCopy), 2u);
    std::free(emptyCopy);
}
