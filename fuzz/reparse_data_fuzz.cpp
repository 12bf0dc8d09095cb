// The reparse-data parser on any returned bytes: its verdict follows the
// tag and name fields, and a name it accepts lies wholly within the bytes.
#include "fuzz_support.h"
#include "links/reparse_data.h"

using namespace vantrell;
using fuzzing::le16;
using fuzzing::le32;

namespace {

ReparseDataStatus expectedStatus(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return ReparseDataStatus::NotLinkOrReparsePoint;
    const std::uint32_t tag = le32(data);
    if ((tag & 0x80000000u) == 0) return ReparseDataStatus::NotLinkOrReparsePoint;
    if (tag != kSymbolicLinkTag) return ReparseDataStatus::NotSymbolicLink;
    if (size < 12) return ReparseDataStatus::InvalidOffsetLength;
    const std::size_t offset = le16(data + 8), length = le16(data + 10);
    const bool fits = offset % 2 == 0 && length % 2 == 0 && kPathBufferOffset + offset + length <= size;
    return fits ? ReparseDataStatus::SymbolicLink : ReparseDataStatus::InvalidOffsetLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    // The link reader never passes more than its buffer holds.
    if (size > kReparseBufferBytes) size = kReparseBufferBytes;
    const fuzzing::ExactBlock<std::uint8_t> bytes = fuzzing::exactBytes(input, size);
    const SymbolicLinkName name = parseSymbolicLinkReparseData(bytes.get(), size);

    FUZZ_CHECK(name.status == expectedStatus(bytes.get(), size));
    if (name.status != ReparseDataStatus::SymbolicLink) {
        FUZZ_CHECK(name.byteOffset == 0 && name.units == 0);
        return 0;
    }
    FUZZ_CHECK(name.byteOffset == kPathBufferOffset + le16(bytes.get() + 8));
    FUZZ_CHECK(name.units * 2 == le16(bytes.get() + 10));
    FUZZ_CHECK(name.byteOffset % 2 == 0);  // UTF-16 units stay aligned in the reader's buffer
    FUZZ_CHECK(name.byteOffset <= size && name.units * 2 <= size - name.byteOffset);
    // What the reader hands to NewString: every byte of it must be readable.
    unsigned sum = 0;
    for (std::size_t i = 0; i < name.units * 2; ++i) sum += bytes[name.byteOffset + i];
    return static_cast<int>(sum & 0);
}
