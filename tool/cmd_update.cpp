// touch and attrib: nSetFileInfo, with the result read back through
// nGetFileInfo.
#include "commands.h"
#include "paths.h"
#include "records.h"
#include "text.h"

#include <cwctype>
#include <limits>

namespace tool {

namespace {

// Each bit tells nSetFileInfo which of its arguments count. The callers pass a value for every
// argument and leave the choice to the bits: runTouch sends the same time three times and mode 0.
constexpr jint kChangePermissions = 0x01, kChangeAttributes = 0x02, kChangeModified = 0x04, kChangeAccessed = 0x08,
               kChangeCreated = 0x10;

using SetInfo = void(host::Object*, jint, jlong, jlong, jlong, jint);
using GetInfo = host::Object*(host::Object*, host::Object*, jint);

// Fills r with what the system reports now. False means that the native is missing, the call
// failed or the record is not valid, and r may have been overwritten by then, so callers use r
// only after true.
bool readBack(Session& s, const std::wstring& path, jint flags, Record& r) {
    auto query = s.native<GetInfo>("nGetFileInfo");
    if (!query) return false;
    r = readRecord((*query)(s.string(path), s.string(baseName(path)), flags));
    return !s.failed(path) && r.valid;
}

// The times Windows can set: FILETIME counts 100 ns from 1601-01-01 in 63
// bits, and 0 (1601-01-01T00:00:00Z itself) asks the system to leave the
// time as it is.
constexpr int64_t kFileTimeZero = -11644473600000LL;
// One millisecond above the value that means 'leave the time as it is', so -11644473599999 is the
// lowest --millis accepted.
constexpr int64_t kEarliestStorable = kFileTimeZero + 1;
// The division rounds down to whole milliseconds: 922337203685477 - 11644473600000 =
// 910692730085477. One millisecond more would need over 63 bits once turned back into 100 ns
// units.
constexpr int64_t kLatestStorable = 0x7fffffffffffffffLL / 10000 + kFileTimeZero;

// Checks the options, notes the present times, sets the new ones, then reads them back and
// compares. Success is decided by that comparison, because the set call returns nothing and a
// rounded time raises no error.
int runTouch(Session& s, Args& a) {
    const std::optional<std::wstring> timeText = a.value(L"--time");
    const std::optional<long long> millis =
        a.number(L"--millis", std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    bool modified = a.flag(L"--modified"), accessed = a.flag(L"--accessed"), created = a.flag(L"--created");
    // The default is now. parseIsoTime or --millis overwrites it, so the code below has a single
    // time to work with.
    int64_t when = javaNow();
    if (timeText && millis) a.fail("--time and --millis contradict each other: give one of them");
    if (timeText && !parseIsoTime(utf8(*timeText), when))
        a.fail("--time wants an ISO date such as 2026-12-01T09:30:00Z or 2026-12-01T10:30:00+01:00, not '" +
               utf8(*timeText) + "'");
    if (millis) when = *millis;
    // With neither option this text names --millis and the current time, but it is used only in
    // the two branches that require one of the options.
    const std::string given =
        timeText ? "--time " + utf8(*timeText) : format("--millis %lld", static_cast<long long>(when));
    const std::string range = "(" + isoTime(kEarliestStorable) + " to " + isoTime(kLatestStorable) + ")";
    // Tested before the range, because this value is also below kEarliestStorable and would
    // otherwise get the message that does not explain why it is special.
    if ((timeText || millis) && when == kFileTimeZero)
        a.fail(given + " cannot be set: Windows takes " + isoTime(kFileTimeZero) +
               " as 'leave the time as it is' (it sets the times " + range + ")");
    else if ((timeText || millis) && (when < kEarliestStorable || when > kLatestStorable))
        a.fail(given + " is outside the times Windows stores " + range);
    if (const std::string e = a.check({"PATH"}); !e.empty()) return s.usage(e);
    // The creation time changes only when --created asks for it; a bare touch gives the flags 0x04
    // | 0x08 = 0x0c.
    if (!modified && !accessed && !created) modified = accessed = true;
    const jint flags =
        (modified ? kChangeModified : 0) | (accessed ? kChangeAccessed : 0) | (created ? kChangeCreated : 0);

    if (const int c = s.start()) return c;
    auto set = s.native<SetInfo>("nSetFileInfo");
    if (!set) return kUnavailable;
    const std::wstring path = fullPath(a.positional()[0]);
    if (const std::string why = refusalOf(path, true); !why.empty()) return s.refuse(why);
    Record before;
    // Must come before the set call: these are the only copy of the earlier times, and the
    // roll-back below writes them from here.
    if (!readBack(s, path, 0x18, before)) return kJavaException;
    (*set)(s.string(path), flags, when, when, when, 0);
    if (s.failed(path)) return kJavaException;

    Record r;
    if (!readBack(s, path, 0x18, r)) return kJavaException;
    // A file system keeps only the times it can hold (ext4 from 1901 to
    // 2446, FAT in 2 s steps) and stores the nearest one without a word, and
    // Wine keeps no creation time: such a time is refused and the file keeps
    // the times it had.
    std::string refusal;
    // The comparison is exact to the millisecond, and only the times that were asked for are
    // compared. On a file system with 2 s steps, a request for 09:30:01 reads back as another
    // second and is refused. The first mismatch supplies the message.
    if (modified && r.modified != when)
        refusal = "the file system of " + utf8(path) + " cannot store " + isoTime(when) + " (it kept " +
                  isoTime(r.modified) + ")";
    else if (accessed && r.accessed != when)
        refusal = "the file system of " + utf8(path) + " cannot store " + isoTime(when) + " (it kept " +
                  isoTime(r.accessed) + ")";
    else if (created && r.created != when)
        refusal = "the system did not keep the creation time " + isoTime(when) +
                  (underWine() ? " (Wine stores none)" : " (it kept " + isoTime(r.created) + ")");
    if (!refusal.empty()) {
        // The roll-back covers the modification and access times that this run set. With --created
        // alone it is 0 and no second set call is made.
        const jint others = flags & (kChangeModified | kChangeAccessed);
        bool restored = true;
        if (others) {
            (*set)(s.string(path), others, before.modified, before.accessed, 0, 0);
            // The roll-back is read back like the first change, since the same silent rounding
            // could affect it. r now holds the times after the roll-back.
            restored = !s.failed(path) && readBack(s, path, 0x18, r) && r.modified == before.modified &&
                       r.accessed == before.accessed;
        }
        return s.unavailable(refusal + (restored ? "; the file has its earlier times again"
                                                 : "; the earlier times could not be put back"));
    }
    if (s.json) {
        Json j;
        // "set" is the time asked for; recordFields adds what was read back.
        j.beginObject().field("path", utf8(path)).field("changeFlags", flags).field("set", isoTime(when));
        recordFields(j, r);
        s.out(j.endObject());
    } else {
        s.out("modified  " + isoTime(r.modified) + "\naccessed  " + isoTime(r.accessed) + "\ncreated   " +
              isoTime(r.created) + "\n");
    }
    return kOk;
}

// attrib's own mark for r: read-only is a permission, not an attribute bit.
constexpr int kReadOnly = 1 << 30;

// Exactly two characters, so "--json" and longer names do not match. Any letter is accepted here,
// so that "+x" reaches runAttrib and gets an error that names it.
bool isAttributeChange(const std::wstring& item) {
    return item.size() == 2 && (item[0] == L'+' || item[0] == L'-') && iswalpha(item[1]);
}

// What the system kept other than asked, with the reason where the tool knows it.
std::string refusedChanges(int32_t refused, int32_t wanted, const std::wstring& name) {
    const bool wine = underWine();
    std::string out;
    auto add = [&](int32_t bit, const char* what, const std::string& why) {
        if (!(refused & bit)) return;
        // The write bits are the reverse of read-only, so read-only is wanted on when they are
        // clear. The message then tells the opposite of the wish: a refused +r gives "read-only is
        // still off".
        const bool on = bit == kModeWriteAll ? !(wanted & bit) : (wanted & bit) != 0;
        out += std::string(out.empty() ? "" : "; ") + what + (on ? " is still off" : " is still on") +
               (why.empty() ? "" : " (" + why + ")");
    };
    add(kModeHidden, "hidden",
        wine && !name.empty() && name[0] == L'.' ? "Wine marks every file whose name starts with a dot hidden" : "");
    add(kModeSystem, "system", "");
    add(kModeArchive, "archive", wine ? "Wine cannot clear the archive attribute of a file" : "");
    add(kModeWriteAll, "read-only", "");
    return out;
}

// Turns the +x and -x items into two masks, applies them to the present mode and compares the
// result with what the system kept. Without items it only reads and prints.
int runAttrib(Session& s, Args& a) {
    int set = 0, clear = 0;
    bool readOnly = false, readOnlyOn = false;
    // The items are taken out before a.check, which then expects a single PATH.
    for (const std::wstring& item : a.take(isAttributeChange)) {
        const bool on = item[0] == L'+';
        int bit = 0;
        // Setting 0x20 makes an ASCII letter lower case: 'R' is 0x52 and becomes 0x72, 'r'.
        switch (item[1] | 0x20) {
        case L'r': bit = kReadOnly; break;
        case L'h': bit = kModeHidden; break;
        case L's': bit = kModeSystem; break;
        case L'a': bit = kModeArchive; break;
        default: a.fail("unknown attribute " + utf8(item) + " (r, h, s or a)"); continue;
        }
        // Looks in the mask of the opposite sign, so "+h -h" fails at the second item while "+h
        // +h" just sets the same bit twice.
        if ((on ? clear : set) & bit) {
            const char letter = static_cast<char>(item[1] | 0x20);
            a.fail(format("+%c and -%c contradict each other", letter, letter));
        }
        (on ? set : clear) |= bit;
    }
    if (const std::string e = a.check({"PATH"}); !e.empty()) return s.usage(e);
    const std::wstring pathArg = a.positional()[0];
    // kReadOnly has to leave both masks here. Otherwise the mark would get into the mode sent to
    // the system, and +r alone would also count as an attribute change.
    if ((set | clear) & kReadOnly) {
        readOnly = true;
        readOnlyOn = set & kReadOnly;
        set &= ~kReadOnly;
        clear &= ~kReadOnly;
    }
    if (const int c = s.start()) return c;
    const std::wstring path = fullPath(pathArg);
    if (const std::string why = refusalOf(path, true); !why.empty()) return s.refuse(why);
    Record before;
    if (!readBack(s, path, 0, before)) return kJavaException;

    // Starting from the present mode keeps the attributes that were not named. No bit is in both
    // masks, as contradictions have ended in a usage error.
    int32_t mode = (before.mode | set) & ~clear;
    // +r removes the write bits and -r sets all of them.
    if (readOnly) mode = readOnlyOn ? mode & ~kModeWriteAll : mode | kModeWriteAll;
    // +r alone gives 0x01, +h alone 0x02, both 0x03. 0 means that nothing was asked, and the set
    // call is skipped.
    const jint flags = (readOnly ? kChangePermissions : 0) | (set | clear ? kChangeAttributes : 0);
    Record after = before;
    if (flags) {
        auto setInfo = s.native<SetInfo>("nSetFileInfo");
        if (!setInfo) return kUnavailable;
        (*setInfo)(s.string(path), flags, 0, 0, 0, mode);
        if (s.failed(path)) return kJavaException;
        if (!readBack(s, path, 0, after)) return kJavaException;
    }
    // XOR leaves the bits that differ from the mode sent, and the mask limits them to the four
    // that attrib handles. A watched bit that changed without being asked for counts as well.
    const int32_t watched = kModeHidden | kModeSystem | kModeArchive | kModeWriteAll;
    const int32_t refused = flags ? (after.mode ^ mode) & watched : 0;
    const std::string notTaken =
        refused ? "the system did not take every change: " + refusedChanges(refused, mode, baseName(path)) : "";
    if (s.json) {
        Json j;
        j.beginObject().field("path", utf8(path)).field("changeFlags", flags);
        recordFields(j, after);
        if (refused) j.field("unavailable", notTaken);
        s.out(j.endObject());
    } else {
        std::string flagsText;
        // Each name brings a leading space; substr(1) drops the first one.
        for (const auto& f : modeFlags(after.mode)) flagsText += " " + f;
        s.out(modeColumn(after.mode) + " " + printable(utf8(path)) + "  (" +
              (flagsText.empty() ? std::string("no attributes") : flagsText.substr(1)) + ")\n");
    }
    // The attributes are printed even then, as some changes may have been kept. JSON already
    // carries the reason in "unavailable", so only the text form warns.
    if (refused) {
        if (!s.json) s.warn(notTaken);
        return kUnavailable;
    }
    return kOk;
}

}  // namespace

// commands.h declares these constants extern; without that declaration a const at namespace scope
// would be visible in this source file only.
const Command kTouch{"touch", "touch PATH [--time ISO | --millis N] [--modified] [--accessed] [--created]",
                     "set a file's times (nSetFileInfo)",
                     "Sets the chosen times of PATH (default: modification and access) to now, to --time\n"
                     "(ISO 8601: 2026-12-01T09:30:00Z, or with an offset such as +01:00; UTC when it has\n"
                     "no mark) or to --millis (Java time), then shows the times as the system now reports\n"
                     "them. A time that the file system cannot store exactly, or a creation time that the\n"
                     "system does not keep, is refused (exit code 4) and the file keeps the times it had.",
                     runTouch};

const Command kAttrib{"attrib", "attrib PATH [+r|-r] [+h|-h] [+s|-s] [+a|-a]",
                      "show or change read-only, hidden, system, archive (nSetFileInfo)",
                      "Without changes shows PATH's attributes. +x sets and -x clears: r read-only, h hidden,\n"
                      "s system, a archive. The other attributes keep their values.",
                      runAttrib};

}  // namespace tool
