// The values that cross the boundary with file records: the FileMode word,
// the InfoFlags of a query, the ChangeFlags of an update, and Java time.
#pragma once

#include <windows.h>
#include <jni.h>

#include <cstdint>

namespace vantrell {

// FileMode: type and attribute bits low, rwxrwxrwx shifted up by 16.
constexpr jint kModeDirectory = 0x1;
constexpr jint kModeHidden = 0x20;
constexpr jint kModeReparsePoint = 0x40;
constexpr jint kModeSystem = 0x80;
constexpr jint kModeArchive = 0x100;
constexpr jint kModeReadExecuteAll = 0x16d0000;  // r-xr-xr-x
constexpr jint kModeWriteAll = 0x920000;         // -w--w--w-

// InfoFlags: the extra fields of a FileInfoEx.
constexpr jint kInfoAccessTime = 0x08;
constexpr jint kInfoCreationTime = 0x10;
constexpr jint kInfoOwner = 0x20;
constexpr jint kInfoGroup = 0x40;
constexpr jint kInfoExtended = kInfoAccessTime | kInfoCreationTime | kInfoOwner | kInfoGroup;

// ChangeFlags: what an update changes.
constexpr jint kChangePermissions = 0x01;
constexpr jint kChangeAttributes = 0x02;
constexpr jint kChangeModifiedTime = 0x04;
constexpr jint kChangeAccessTime = 0x08;
constexpr jint kChangeCreationTime = 0x10;
constexpr jint kChangeTimes = kChangeModifiedTime | kChangeAccessTime | kChangeCreationTime;

// Milliseconds from 1601-01-01 to 1970-01-01 (UTC).
constexpr std::int64_t kEpochDeltaMs = 11644473600000LL;

inline jint fileModeFromAttributes(DWORD attributes) {
    jint mode = 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) mode |= kModeDirectory;
    if (attributes & FILE_ATTRIBUTE_HIDDEN) mode |= kModeHidden;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) mode |= kModeReparsePoint;
    if (attributes & FILE_ATTRIBUTE_SYSTEM) mode |= kModeSystem;
    if (attributes & FILE_ATTRIBUTE_ARCHIVE) mode |= kModeArchive;
    mode |= kModeReadExecuteAll;
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) mode |= kModeWriteAll;
    return mode;
}

// The attribute word after an update: hidden, system and archive follow the
// FileMode when kChangeAttributes is asked for, read-only when
// kChangePermissions is; every other attribute is kept.
inline DWORD applyFileMode(DWORD attributes, jint changeFlags, jint fileMode) {
    auto follow = [&attributes](DWORD attribute, bool on) {
        attributes = on ? (attributes | attribute) : (attributes & ~attribute);
    };
    if (changeFlags & kChangeAttributes) {
        follow(FILE_ATTRIBUTE_ARCHIVE, (fileMode & kModeArchive) != 0);
        follow(FILE_ATTRIBUTE_SYSTEM, (fileMode & kModeSystem) != 0);
        follow(FILE_ATTRIBUTE_HIDDEN, (fileMode & kModeHidden) != 0);
    }
    if (changeFlags & kChangePermissions) follow(FILE_ATTRIBUTE_READONLY, (fileMode & kModeWriteAll) == 0);
    return attributes;
}

// FILETIME ticks read as a signed count, divided toward zero.
inline jlong fileTimeToJavaTime(const FILETIME& time) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<jlong>(static_cast<std::int64_t>(ticks) / 10000 - kEpochDeltaMs);
}

// The inverse, in two's-complement arithmetic with no range check.
inline FILETIME javaTimeToFileTime(jlong millis) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(millis) + static_cast<std::uint64_t>(kEpochDeltaMs)) * 10000u;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

}  // namespace vantrell
