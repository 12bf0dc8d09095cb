// The copies of item identifier lists that a ShellMenu keeps (library code
// linked directly).
#include "shell/item_id_list.h"
#include "shell/shell_menu.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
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

TEST(ShellItemIds, AListIsMeasuredOnlyWithinTheGivenBytes) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool terminated;
        std::size_t itemBytes;
        std::size_t folderBytes;  // the items before the last one
    } cases[] = {
        {"nothing", {}, false, 0, 0},
        {"half a terminator", {0}, false, 0, 0},
        {"an item and half a terminator", {3, 0, 'a', 0}, false, 0, 0},
        {"an item ending at the last byte", {4, 0, 'a', 'b'}, false, 0, 0},
        {"a size past the last byte", {9, 0, 'a', 0, 0}, false, 0, 0},
        {"a size past the last byte after an item", {3, 0, 'a', 9, 0, 'b', 0, 0}, false, 0, 0},
        {"only the terminator", {0, 0}, true, 0, 0},
        {"an item of size one", {1, 0, 0}, true, 1, 0},
        {"the terminator in the last two bytes", {3, 0, 'a', 0, 0}, true, 3, 0},
        {"three items", {3, 0, 'a', 4, 0, 'b', 'c', 3, 0, 'd', 0, 0}, true, 10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t itemBytes = 0;
        std::size_t folderBytes = 0;
        EXPECT_EQ(vantrell::measureItemIdList(c.bytes.data(), c.bytes.size(), itemBytes), c.terminated);
        EXPECT_EQ(vantrell::measureFolderPart(c.bytes.data(), c.bytes.size(), folderBytes), c.terminated);
        std::uint8_t* copy = vantrell::copyItemIdBytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(copy != nullptr, c.terminated);
        if (copy) {
            EXPECT_EQ(itemBytes, c.itemBytes);
            EXPECT_EQ(folderBytes, c.folderBytes);
            EXPECT_EQ(_msize(copy), c.itemBytes + 2);
        }
        std::free(copy);
    }
}
