// The library's file records (FileInfo, FileInfoEx) as the tool reads them
// back from the VM, and how it shows their values.
#pragma once

#include "json.h"
#include "vm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// FileMode bits.
constexpr int32_t kModeDirectory = 0x1, kModeHidden = 0x20, kModeReparsePoint = 0x40, kModeSystem = 0x80,
                  kModeArchive = 0x100, kModeWriteAll = 0x920000;
// InfoFlags.
constexpr int32_t kInfoExtended = 0x78;

struct Record {
    bool valid = false;
    bool extended = false;  // a FileInfoEx
    std::string name;       // UTF-8; empty also for a null name
    bool nullName = false;
    int32_t mode = 0;
    int64_t size = 0;
    int64_t modified = 0, accessed = 0, created = 0;  // Java time
    host::Object* owner = nullptr;                    // java.lang.String SIDs, or null
    host::Object* group = nullptr;
};

// Reads a record built by the library's FileInfo or FileInfoEx constructor.
Record readRecord(const host::Object* info);

// "directory hidden archive"; "" when none.
std::vector<std::string> modeFlags(int32_t mode);
// "dr-sa-" column for listings: folder, read-only, hidden, system,
// archive, reparse point; kModeColumnLegend says so.
std::string modeColumn(int32_t mode);
extern const char* const kModeColumnLegend;
// ISO 8601 in UTC with milliseconds: "2026-12-01T09:30:00.125Z".
std::string isoTime(int64_t javaMillis);
// Java time of now, and of an ISO text ("2026-12-01", "2026-12-01T09:30",
// "...:00", "...:00.125", then "Z" or an offset such as "+01:00"; no
// mark means UTC); false when it cannot be read.
int64_t javaNow();
bool parseIsoTime(const std::string& text, int64_t& javaMillis);

// The JSON fields of a record (inside an open object).
void recordFields(Json& j, const Record& r);

}  // namespace tool
