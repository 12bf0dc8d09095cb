// The FileMode word, its way back onto attributes, and Java time, on the
// library's own code (linked in).
#include "fileinfo/file_mode.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

FILETIME fileTime(std::uint64_t ticks) {
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(ticks);
    t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return t;
}

std::uint64_t ticksOf(const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

}  // namespace

TEST(FileMode, FromAttributes) {
    struct Case {
        DWORD attributes;
        jint mode;
    } cases[] = {
        {FILE_ATTRIBUTE_NORMAL, 0x1ff0000},
        {FILE_ATTRIBUTE_ARCHIVE, 0x1ff0100},
        {FILE_ATTRIBUTE_READONLY, 0x16d0000},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0x16d00a0},
        {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0x1ff00a1},
        {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, 0x1ff0041},
        // No other attribute reaches the word.
        {FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY |
             FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_DEVICE,
         0x1ff0000},
        {0xffffffff, 0x16d01e1},
    };
    for (const Case& c : cases) EXPECT_EQ(fileModeFromAttributes(c.attributes), c.mode) << std::hex << c.attributes;
}

TEST(FileMode, BackOntoAttributesTouchesOnlyWhatIsAsked) {
    const DWORD others = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    const DWORD allFour =
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    struct Case {
        DWORD before;
        jint changeFlags;
        jint fileMode;
        DWORD after;
    } cases[] = {
        {others, kChangePermissions, 0x16d0000, others | FILE_ATTRIBUTE_READONLY},
        {others | allFour, kChangePermissions, 0x1ff0000, others | (allFour & ~FILE_ATTRIBUTE_READONLY)},
        {others | FILE_ATTRIBUTE_READONLY, kChangePermissions, 0x16d0000 | 0x800000, others},  // owner may write
        {others | FILE_ATTRIBUTE_READONLY, kChangePermissions, 0x20000, others},               // others may write
        {others | allFour, kChangeAttributes, 0x1ff0000, others | FILE_ATTRIBUTE_READONLY},
        {others, kChangeAttributes, kModeHidden | kModeSystem | kModeArchive,
         others | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
        {others, kChangeAttributes, kModeArchive, others | FILE_ATTRIBUTE_ARCHIVE},
        // Directory, reparse point and the read and execute bits are never read.
        {others, kChangePermissions | kChangeAttributes, kModeDirectory | kModeReparsePoint | kModeReadExecuteAll,
         others | FILE_ATTRIBUTE_READONLY},
        {others | allFour, kChangeTimes | 0x60, 0, others | allFour},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyFileMode(c.before, c.changeFlags, c.fileMode), c.after)
            << std::hex << c.before << " " << c.changeFlags << " " << c.fileMode;
}

TEST(JavaTime, FromFileTime) {
    EXPECT_EQ(fileTimeToJavaTime(fileTime(0)), -11644473600000LL);
    EXPECT_EQ(fileTimeToJavaTime(fileTime(116444736000000000ULL)), 0);
    EXPECT_EQ(fileTimeToJavaTime(fileTime(116444736000009999ULL)), 0);  // remainder dropped
    EXPECT_EQ(fileTimeToJavaTime(fileTime(116444736000010000ULL)), 1);
    // Read as signed: the division goes toward zero.
    EXPECT_EQ(fileTimeToJavaTime(fileTime(static_cast<std::uint64_t>(-9999LL))), -kEpochDeltaMs);
    EXPECT_EQ(fileTimeToJavaTime(fileTime(static_cast<std::uint64_t>(-10000LL))), -kEpochDeltaMs - 1);
}

TEST(JavaTime, ToFileTimeIsTheInverse) {
    EXPECT_EQ(ticksOf(javaTimeToFileTime(-kEpochDeltaMs)), 0u);
    EXPECT_EQ(ticksOf(javaTimeToFileTime(0)), 116444736000000000ULL);
    for (jlong t : {jlong(1), jlong(1700000000123LL), jlong(-1), jlong(253402300799999LL)})
        EXPECT_EQ(fileTimeToJavaTime(javaTimeToFileTime(t)), t) << t;
    // Two's complement, no range check.
    EXPECT_EQ(ticksOf(javaTimeToFileTime(-kEpochDeltaMs - 1)), static_cast<std::uint64_t>(-10000LL));
}
