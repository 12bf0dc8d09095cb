// The child identifier list copy on any bytes: a list is measured to the
// first empty item reached by walking the item sizes, only when that item
// lies within the given bytes; its folder part ends where its last item
// begins; the copy holds exactly those items and a new terminator, and
// nothing is read past the given bytes.
#include "fuzz_support.h"
#include "shell/item_id_list.h"

#include <malloc.h>

#include <cstdlib>

using namespace vantrell;
using fuzzing::le16;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    const fuzzing::ExactBlock<std::uint8_t> list = fuzzing::exactBytes(input, size);
    std::size_t itemBytes = 0;
    const bool measured = measureItemIdList(list.get(), size, itemBytes);
    std::size_t folderBytes = 0;
    const bool folderMeasured = measureFolderPart(list.get(), size, folderBytes);
    std::uint8_t* copy = copyItemIdBytes(list.get(), size);

    // Walk the items once more: where does the first empty item begin, if anywhere?
    std::size_t at = 0;
    std::size_t lastItemAt = 0;
    bool terminated = false;
    while (size - at >= 2) {
        const std::size_t cb = le16(list.get() + at);
        if (cb == 0) {
            terminated = true;
            break;
        }
        if (cb > size - at) break;
        lastItemAt = at;
        at += cb;
    }
    FUZZ_CHECK(measured == terminated);
    FUZZ_CHECK(folderMeasured == terminated);
    FUZZ_CHECK((copy != nullptr) == measured);  // small blocks: no allocation fails here
    if (!measured) return 0;
    FUZZ_CHECK(itemBytes == at && itemBytes + 2 <= size);
    FUZZ_CHECK(folderBytes == lastItemAt && folderBytes <= itemBytes);

    // The copy's own block is itemBytes + 2 bytes (under AddressSanitizer
    // the usable size is the size asked for): the items, then a
    // terminator, and it measures the same.
    FUZZ_CHECK(malloc_usable_size(copy) == itemBytes + 2);
    FUZZ_CHECK(std::memcmp(copy, list.get(), itemBytes) == 0);
    FUZZ_CHECK(copy[itemBytes] == 0 && copy[itemBytes + 1] == 0);
    std::size_t copyBytes = 0;
    FUZZ_CHECK(measureItemIdList(copy, itemBytes + 2, copyBytes) && copyBytes == itemBytes);
    std::free(copy);
    return 0;
}
