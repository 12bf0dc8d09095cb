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

constexpr jint kChangePermissions = 0x01, kChangeAttributes = 0x02, kChangeModified = 0x04, kChangeAccessed = 0x08,
               kChangeCreated = 0x10;

using SetInfo = void(host::Object*, jint, jlong, jlong, jlong, jint);
using GetInfo = host::Object*(host::Object*, host::Object*, jint);

bool readBack(Session& s, const std::wstring& path, jint flags, Record& r) {
    auto query = s.native<GetInfo>("nGetFileInfo");
    if (!query) return false;
    r = readRecord((*query)(s.string(path), s.string(baseName(path)), flags));
    return !s.failed(path) && r.valid;
}

int runTouch(Session& s, Args& a) {
    const std::optional<std::wstring> timeText = a.value(L"--time");
    const std::optional<long long> millis =
        a.number(L"--millis", std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    bool modified = a.flag(L"--modified"), accessed = a.flag(L"--accessed"), created = a.flag(L"--created");
    int64_t when = javaNow();
    if (timeText && millis) a.fail("--time and --millis contradict each other: give one of them");
    if (timeText && !parseIsoTime(utf8(*timeText), when))
        a.fail("--time wants an ISO date such as 2026-12-01T09:30:00Z, not '" + utf8(*timeText) + "'");
    if (const std::string e = a.check({"PATH"}); !e.empty()) return s.usage(e);
    if (millis) when = *millis;
    if (!modified && !accessed && !created) modified = accessed = true;
    const jint flags =
        (modified ? kChangeModified : 0) | (accessed ? kChangeAccessed : 0) | (created ? kChangeCreated : 0);

    if (const int c = s.start()) return c;
    auto set = s.native<SetInfo>("nSetFileInfo");
    if (!set) return kUnavailable;
    const std::wstring path = fullPath(a.positional()[0]);
    (*set)(s.string(path), flags, when, when, when, 0);
    if (s.failed(path)) return kJavaException;

    Record r;
    if (!readBack(s, path, 0x18, r)) return kJavaException;
    if (s.json) {
        Json j;
        j.beginObject().field("path", utf8(path)).field("changeFlags", flags).field("set", isoTime(when));
        recordFields(j, r);
        s.out(j.endObject());
    } else {
        s.out("modified  " + isoTime(r.modified) + "\naccessed  " + isoTime(r.accessed) + "\ncreated   " +
              isoTime(r.created) + "\n");
    }
    if (created && r.created != when) s.note("note: the system did not keep the creation time (Wine stores none)");
    return kOk;
}

// attrib's own mark for r: read-only is a permission, not an attribute bit.
constexpr int kReadOnly = 1 << 30;

bool isAttributeChange(const std::wstring& item) {
    return item.size() == 2 && (item[0] == L'+' || item[0] == L'-') && iswalpha(item[1]);
}

int runAttrib(Session& s, Args& a) {
    int set = 0, clear = 0;
    bool readOnly = false, readOnlyOn = false;
    for (const std::wstring& item : a.take(isAttributeChange)) {
        const bool on = item[0] == L'+';
        int bit = 0;
        switch (item[1] | 0x20) {
        case L'r': bit = kReadOnly; break;
        case L'h': bit = kModeHidden; break;
        case L's': bit = kModeSystem; break;
        case L'a': bit = kModeArchive; break;
        default: a.fail("unknown attribute " + utf8(item) + " (r, h, s or a)"); continue;
        }
        if ((on ? clear : set) & bit) {
            const char letter = static_cast<char>(item[1] | 0x20);
            a.fail(format("+%c and -%c contradict each other", letter, letter));
        }
        (on ? set : clear) |= bit;
    }
    if (const std::string e = a.check({"PATH"}); !e.empty()) return s.usage(e);
    const std::wstring pathArg = a.positional()[0];
    if ((set | clear) & kReadOnly) {
        readOnly = true;
        readOnlyOn = set & kReadOnly;
        set &= ~kReadOnly;
        clear &= ~kReadOnly;
    }
    if (const int c = s.start()) return c;
    const std::wstring path = fullPath(pathArg);
    Record before;
    if (!readBack(s, path, 0, before)) return kJavaException;

    int32_t mode = (before.mode | set) & ~clear;
    if (readOnly) mode = readOnlyOn ? mode & ~kModeWriteAll : mode | kModeWriteAll;
    const jint flags = (readOnly ? kChangePermissions : 0) | (set | clear ? kChangeAttributes : 0);
    Record after = before;
    if (flags) {
        auto setInfo = s.native<SetInfo>("nSetFileInfo");
        if (!setInfo) return kUnavailable;
        (*setInfo)(s.string(path), flags, 0, 0, 0, mode);
        if (s.failed(path)) return kJavaException;
        if (!readBack(s, path, 0, after)) return kJavaException;
    }
    const int32_t watched = kModeHidden | kModeSystem | kModeArchive | kModeWriteAll;
    if (s.json) {
        Json j;
        j.beginObject().field("path", utf8(path)).field("changeFlags", flags);
        recordFields(j, after);
        s.out(j.endObject());
    } else {
        std::string flagsText;
        for (const auto& f : modeFlags(after.mode)) flagsText += " " + f;
        s.out(modeColumn(after.mode) + " " + modePermissions(after.mode) + " " + utf8(path) + "  (" +
              (flagsText.empty() ? std::string("no attributes") : flagsText.substr(1)) + ")\n");
    }
    if (flags && (after.mode & watched) != (mode & watched))
        s.note(std::string("note: the system did not take every change") +
               (underWine() ? " (Wine cannot clear the archive attribute of a file)" : ""));
    return kOk;
}

}  // namespace

const Command kTouch{"touch", "touch PATH [--time ISO | --millis N] [--modified] [--accessed] [--created]",
                     "set a file's times (nSetFileInfo)",
                     "Sets the chosen times of PATH (default: modification and access) to now, to --time\n"
                     "(ISO 8601, UTC: 2026-12-01T09:30:00Z) or to --millis (Java time), then shows the\n"
                     "times as the system now reports them.",
                     runTouch};

const Command kAttrib{"attrib", "attrib PATH [+r|-r] [+h|-h] [+s|-s] [+a|-a]",
                      "show or change read-only, hidden, system, archive (nSetFileInfo)",
                      "Without changes shows PATH's attributes. +x sets and -x clears: r read-only, h hidden,\n"
                      "s system, a archive. The other attributes keep their values.",
                      runAttrib};

}  // namespace tool
