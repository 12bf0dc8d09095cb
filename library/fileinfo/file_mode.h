// The values that cross the boundary with file records: the FileMode word,
// the InfoFlags of a query, the ChangeFlags of an update, and Java time.
#pragma once

#include <windows.h>
#include <jni.h>

#include <cstdint>

namespace vantrell {

// FileMode: type and attribute bits low, rwxrwxrwx shifted up by 16.
constexpr jint MODE_DIRECTORY = 0x1;
constexpr jint MODE_HIDDEN = 0x20;
constexpr jint MODE_REPARSE_POINT = 0x40;
constexpr jint MODE_SYSTEM = 0x80;
constexpr jint MODE_ARCHIVE = 0x100;
constexpr jint MODE_READ_EXECUTE_ALL = 0x16d0000;  // r-xr-xr-x
constexpr jint MODE_WRITE_ALL = 0x920000;          // -w--w--w-

// InfoFlags: the extra fields of a FileInfoEx.
constexpr jint INFO_ACCESS_TIME = 0x08;
constexpr jint INFO_CREATION_TIME = 0x10;
constexpr jint INFO_OWNER = 0x20;
constexpr jint INFO_GROUP = 0x40;
constexpr jint INFO_EXTENDED = INFO_ACCESS_TIME | INFO_CREATION_TIME | INFO_OWNER | INFO_GROUP;

// ChangeFlags: what an update changes.
constexpr jint CHANGE_PERMISSIONS = 0x01;
constexpr jint CHANGE_ATTRIBUTES = 0x02;
constexpr jint CHANGE_MODIFIED_TIME = 0x04;
constexpr jint CHANGE_ACCESS_TIME = 0x08;
constexpr jint CHANGE_CREATION_TIME = 0x10;
constexpr jint CHANGE_TIMES = CHANGE_MODIFIED_TIME | CHANGE_ACCESS_TIME | CHANGE_CREATION_TIME;

// Milliseconds from 1601-01-01 to 1970-01-01 (UTC).
constexpr std::int64_t EPOCH_DELTA_MS = 11644473600000LL;

inline jint fileModeFromAttributes(DWORD attributes) {
    jint mode = 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) mode |= MODE_DIRECTORY;
    if (attributes & FILE_ATTRIBUTE_HIDDEN) mode |= MODE_HIDDEN;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) mode |= MODE_REPARSE_POINT;
    if (attributes & FILE_ATTRIBUTE_SYSTEM) mode |= MODE_SYSTEM;
    if (attributes & FILE_ATTRIBUTE_ARCHIVE) mode |= MODE_ARCHIVE;
    mode |= MODE_READ_EXECUTE_ALL;
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) mode |= MODE_WRITE_ALL;
    return mode;
}

// The attribute word after an update: hidden, system and archive follow the
// FileMode when CHANGE_ATTRIBUTES is asked for, read-only when
// CHANGE_PERMISSIONS is; every other attribute is kept.
inline DWORD applyFileMode(DWORD attributes, jint changeFlags, jint fileMode) {
    auto follow = [&attributes](DWORD attribute, bool on) {
        attributes = on ? (attributes | attribute) : (attributes & ~attribute);
    };
    if (changeFlags & CHANGE_ATTRIBUTES) {
        follow(FILE_ATTRIBUTE_ARCHIVE, (fileMode & MODE_ARCHIVE) != 0);
        follow(FILE_ATTRIBUTE_SYSTEM, (fileMode & MODE_SYSTEM) != 0);
        follow(FILE_ATTRIBUTE_HIDDEN, (fileMode & MODE_HIDDEN) != 0);
    }
    if (changeFlags & CHANGE_PERMISSIONS) follow(FILE_ATTRIBUTE_READONLY, (fileMode & MODE_WRITE_ALL) == 0);
    return attributes;
}

// FILETIME ticks read as a signed count, divided toward zero.
inline jlong fileTimeToJavaTime(const FILETIME& time) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<jlong>(static_cast<std::int64_t>(ticks) / 10000 - EPOCH_DELTA_MS);
}

// The inverse, in two's-complement arithmetic with no range check.
inline FILETIME javaTimeToFileTime(jlong millis) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(millis) + static_cast<std::uint64_t>(EPOCH_DELTA_MS)) * 10000u;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

}  // namespace vantrell
