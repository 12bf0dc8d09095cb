// The reparse-data parser of the link reader (library code linked in), on
// reparse data crafted byte by byte. The bytes under test always end where
// an inaccessible page begins, so a read past the returned bytes faults.
#include "links/reparse_data.h"
#include "support/reparse_stand_in.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace vantrell;

namespace {

// kReparseBufferBytes of read-write memory followed by a no-access page.
class GuardedBuffer {
public:
    GuardedBuffer() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
        usable_ = (kReparseBufferBytes + page_ - 1) / page_ * page_;
        base_ = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, usable_ + page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (!base_ || !VirtualProtect(base_ + usable_, page_, PAGE_NOACCESS, &old)) std::abort();
    }
    ~GuardedBuffer() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    // `bytes` placed so that their last byte is the last accessible one.
    const unsigned char* place(const std::vector<unsigned char>& bytes) {
        unsigned char* at = base_ + usable_ - bytes.size();
        if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    std::size_t page_ = 0;
    std::size_t usable_ = 0;
    unsigned char* base_ = nullptr;
};

// A reparse record: tag, data length, reserved, the substitute name's offset
// and length, then `path` as UTF-16 at byte 20.
std::vector<unsigned char> record(std::uint32_t tag, unsigned subOffset, unsigned subLength,
                                  const std::u16string& path = u"") {
    return testing_support::reparseData(tag, subOffset, subLength, 0, 0, 0, {path, u""});
}

std::vector<unsigned char> cut(std::vector<unsigned char> b, std::size_t n) {
    b.resize(n);
    return b;
}

std::u16string nameOf(const unsigned char* data, const SymbolicLinkName& n) {
    std::u16string s;
    for (std::size_t i = 0; i < n.units; ++i)
        s += static_cast<char16_t>(data[n.byteOffset + 2 * i] | data[n.byteOffset + 2 * i + 1] << 8);
    return s;
}

const char* statusName(ReparseDataStatus s) {
    switch (s) {
    case ReparseDataStatus::SymbolicLink: return "SymbolicLink";
    case ReparseDataStatus::NotLinkOrReparsePoint: return "NotLinkOrReparsePoint";
    case ReparseDataStatus::NotSymbolicLink: return "NotSymbolicLink";
    default: return "InvalidOffsetLength";
    }
}

}  // namespace

TEST(LinksReparseData, FieldsAreCheckedAgainstTheReturnedBytes) {
    const std::u16string name = u"\\??\\C:\\t";  // 8 units, 16 bytes
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        ReparseDataStatus status;
        std::u16string expected;
    } cases[] = {
        {"nothing returned", {}, ReparseDataStatus::NotLinkOrReparsePoint, u""},
        {"three bytes of a tag", cut(record(kSymbolicLinkTag, 0, 0), 3), ReparseDataStatus::NotLinkOrReparsePoint, u""},
        {"a tag and no name fields", cut(record(kSymbolicLinkTag, 0, 0), 4), ReparseDataStatus::InvalidOffsetLength,
         u""},
        {"header cut inside the length field", cut(record(kSymbolicLinkTag, 0, 0), 11),
         ReparseDataStatus::InvalidOffsetLength, u""},
        {"empty name, header only", record(kSymbolicLinkTag, 0, 0), ReparseDataStatus::SymbolicLink, u""},
        {"name ending at the last returned byte", record(kSymbolicLinkTag, 0, 16, name),
         ReparseDataStatus::SymbolicLink, name},
        {"name one byte past the returned bytes", cut(record(kSymbolicLinkTag, 0, 16, name), 35),
         ReparseDataStatus::InvalidOffsetLength, u""},
        {"largest offset and length", record(kSymbolicLinkTag, 0xFFFE, 0xFFFE, name),
         ReparseDataStatus::InvalidOffsetLength, u""},
        {"a tag without bit 31, whatever follows", record(0x2000000C, 0, 16, name),
         ReparseDataStatus::NotLinkOrReparsePoint, u""},
        {"a system tag of its own kind", record(0x80000000, 0, 16, name), ReparseDataStatus::NotSymbolicLink, u""},
    };
    GuardedBuffer guarded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned char* data = guarded.place(c.bytes);
        const SymbolicLinkName parsed = parseSymbolicLinkReparseData(data, c.bytes.size());
        EXPECT_STREQ(statusName(parsed.status), statusName(c.status));
        if (parsed.status == ReparseDataStatus::SymbolicLink) {
            EXPECT_EQ(nameOf(data, parsed), c.expected);
        }
    }
}

// Every returned length from 0 to 16384, with random contents and name
// fields that fall inside, at the edge of and outside the returned bytes:
// the parser must never touch a byte past them (the guard page faults)
// and a name it accepts must lie wholly within them.
TEST(LinksReparseData, NoReturnedLengthLeadsOutsideTheReturnedBytes) {
    GuardedBuffer guarded;
    std::mt19937 random(20261201);
    std::vector<unsigned char> bytes;
    int accepted = 0;
    for (std::size_t length = 0; length <= kReparseBufferBytes; ++length) {
        for (int variant = 0; variant < 4; ++variant) {
            bytes.resize(length);
            for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
            const std::size_t room = length > 20 ? length - 20 : 0;
            unsigned offset = static_cast<unsigned>(random() % (room + 1)) & ~1u;
            unsigned nameLength = static_cast<unsigned>(room - offset) & ~1u;
            if (variant == 1) nameLength += 2;                                        // one unit past the end
            if (variant == 2) offset |= 1;                                            // odd offset
            if (variant == 3) nameLength = static_cast<unsigned>(random()) & 0xFFFF;  // anything
            std::vector<unsigned char> header = record(kSymbolicLinkTag, offset & 0xFFFF, nameLength & 0xFFFF);
            std::memcpy(bytes.data(), header.data(), std::min<std::size_t>(length, 12));

            const unsigned char* data = guarded.place(bytes);
            const SymbolicLinkName parsed = parseSymbolicLinkReparseData(data, length);
            if (parsed.status != ReparseDataStatus::SymbolicLink) continue;
            ++accepted;
            ASSERT_LE(parsed.byteOffset + 2 * parsed.units, length) << "length " << length;
            volatile unsigned sum = 0;
            for (std::size_t i = parsed.byteOffset; i < parsed.byteOffset + 2 * parsed.units; ++i) sum += data[i];
            static_cast<void>(sum);
            ASSERT_EQ(variant == 1 || variant == 2, false) << "accepted a bad name at length " << length;
        }
    }
    EXPECT_GT(accepted, 16000);  // the in-bounds names of variant 0 at least
}
