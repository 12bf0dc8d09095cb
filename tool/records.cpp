/*
 * Copies file records out of the VM into plain values and renders them for people and for JSON.
 * readRecord fills a Record, and recordFields writes it into a JSON object that the caller has
 * already opened, with modeFlags naming the attributes and isoTime the dates. Times are
 * milliseconds since 1970-01-01 UTC. isoTime and parseIsoTime share the calendar functions below,
 * and parseIsoTime relies on the two being exact inverses for real dates. No state is kept between
 * calls.
 */
#include "records.h"

#include "app_classes.h"
#include "text.h"

#include <windows.h>

#include <cstdio>

namespace tool {

Record readRecord(const host::Object* info) {
    const host::FileRecord f = host::readFileRecord(info);
    Record r;
    // The default Record goes back with `valid` false, so callers test that first. In a valid one,
    // owner and group still point at VM objects.
    if (!f.valid) return r;
    r.valid = true;
    r.extended = f.extended();
    r.nullName = f.nameObject == nullptr;
    r.name = f.name;
    r.mode = f.mode;
    r.size = f.size;
    r.modified = f.modified;
    r.accessed = f.accessed;
    r.created = f.created;
    r.owner = f.owner;
    r.group = f.group;
    return r;
}

std::vector<std::string> modeFlags(int32_t mode) {
    std::vector<std::string> out;
    if (mode & kModeDirectory) out.push_back("directory");
    if (mode & kModeHidden) out.push_back("hidden");
    if (mode & kModeReparsePoint) out.push_back("reparse-point");
    if (mode & kModeSystem) out.push_back("system");
    if (mode & kModeArchive) out.push_back("archive");
    // The one flag reported for absent bits: kModeWriteAll is a mask of three, and a single one of
    // them makes the file writable. Mode 0x101 gives directory, archive, read-only.
    if (!(mode & kModeWriteAll)) out.push_back("read-only");
    return out;
}

// Each attribute has a fixed position, so rows line up and the legend holds: mode 0x101 gives
// "dr--a-".
std::string modeColumn(int32_t mode) {
    std::string out;
    out += mode & kModeDirectory ? 'd' : '-';
    out += mode & kModeWriteAll ? '-' : 'r';
    out += mode & kModeHidden ? 'h' : '-';
    out += mode & kModeSystem ? 's' : '-';
    out += mode & kModeArchive ? 'a' : '-';
    out += mode & kModeReparsePoint ? 'l' : '-';
    return out;
}

const char* const kModeColumnLegend = "attrs: d folder, r read-only, h hidden, s system, a archive, l reparse point";

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, 146097 days; 719468 days separate 0000-03-01 from 1970-01-01. For
    // 2026-12-01: era 5, yoe 26, doy 275, doe 9771, so 730485 + 9771 - 719468 = 20788.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before the division by 365, or the last days of an era's years would
    // land in the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Back to years that start in January: day 0 gives yoe 369 in era 4, so 1969, and mp 10, which
    // is January 1970.
    y += m <= 2;
}

// Rounds down where C++ division rounds toward zero, so times before 1970 fall on the right day.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string isoTime(int64_t ms) {
    const int64_t days = floorDiv(ms, 86400000);
    // Stays within 0 to 86399999 even for negative times: -1 ms is day -1 with 86399999 left,
    // 1969-12-31T23:59:59.999Z.
    int64_t rest = ms - days * 86400000;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    return format("%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<long long>(y), m, d,
                  static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                  static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
}

int64_t javaNow() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    // FILETIME counts 100 ns ticks from 1601: 10000 make a millisecond, and the constant is the
    // distance from 1601 to 1970.
    return ticks / 10000 - 11644473600000LL;
}

bool parseIsoTime(const std::string& text, int64_t& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, n = 0;
    const char* p = text.c_str();
    // Years up to 30828, the last that Windows stores.
    if (std::sscanf(p, "%5d-%2d-%2d%n", &y, &mo, &d, &n) != 3 || y < 0) return false;
    p += n;
    if (*p == 'T' || *p == ' ') {
        ++p;
        n = 0;
        if (std::sscanf(p, "%2d:%2d%n", &h, &mi, &n) != 2) return false;
        p += n;
        if (*p == ':') {
            ++p;
            n = 0;
            if (std::sscanf(p, "%2d%n", &s, &n) != 1) return false;
            p += n;
            if (*p == '.') {
                ++p;
                // At most three digits are read, and shorter fractions are scaled up: ".5" is 500
                // ms. A fourth digit stays unread and fails the end check below.
                int digits = 0;
                while (*p >= '0' && *p <= '9' && digits < 3) {
                    ms = ms * 10 + (*p++ - '0');
                    ++digits;
                }
                while (digits++ < 3) ms *= 10;
            }
        }
    }
    // "Z", or an offset from UTC: +01:00, -0530, +09.
    int offsetMinutes = 0;
    if (*p == 'Z') {
        ++p;
    } else if (*p == '+' || *p == '-') {
        const int sign = *p++ == '-' ? -1 : 1;
        int oh = 0, om = 0;
        if (!(p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9')) return false;
        oh = (p[0] - '0') * 10 + (p[1] - '0');
        p += 2;
        if (*p == ':') ++p;
        if (p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9') {
            om = (p[0] - '0') * 10 + (p[1] - '0');
            p += 2;
        }
        if (oh > 23 || om > 59) return false;
        offsetMinutes = sign * (oh * 60 + om);
    }
    // Leftover text is refused here. Second 60 is let through and carries over: 23:59:60 becomes
    // 00:00:00 of the next day.
    if (*p || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
    const int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    int64_t year = 0;
    unsigned month = 0, day = 0;
    // A day past the month's end rolls into the next month and comes back changed: February 30 of
    // 2026 returns as day 2.
    civilFromDays(days, year, month, day);
    if (day != static_cast<unsigned>(d)) return false;  // 2026-02-30
    // The offset is subtracted, as local time runs ahead of UTC when it is positive: 09:30+01:00
    // is 08:30Z. `out` is written only on success.
    out = ((days * 24 + h) * 60 + mi - offsetMinutes) * 60000LL + s * 1000LL + ms;
    return true;
}

void recordFields(Json& j, const Record& r) {
    j.key("name");
    if (r.nullName)
        j.null();
    else
        j.value(r.name);
    j.field("type", r.mode & kModeDirectory ? "directory" : "file");
    j.field("size", static_cast<long long>(r.size));
    j.field("mode", static_cast<long long>(r.mode));
    j.key("flags").beginArray();
    for (const auto& f : modeFlags(r.mode)) j.value(f);
    j.endArray();
    // The permission bits follow the read-only attribute alone: they are no access rights.
    j.field("writable", (r.mode & kModeWriteAll) != 0);
    j.field("modified", isoTime(r.modified)).field("modifiedMillis", static_cast<long long>(r.modified));
    if (r.extended) {
        j.field("accessed", isoTime(r.accessed)).field("accessedMillis", static_cast<long long>(r.accessed));
        j.field("created", isoTime(r.created)).field("createdMillis", static_cast<long long>(r.created));
    }
}

}  // namespace tool
