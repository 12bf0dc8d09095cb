// touch and attrib: nSetFileInfo, with the result read back through
// nGetFileInfo.
#include "commands.h"
#include "paths.h"
#include "records.h"
#include "text.h"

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
    return !s.failed() && r.valid;
}

int runTouch(Session& s, Args& a) {
    auto timeText = a.value(L"--time");
    auto millisText = a.value(L"--millis");
    bool modified = a.flag(L"--modified"), accessed = a.flag(L"--accessed"), created = a.flag(L"--created");
    if (!a.error().empty()) return s.usage(a.error(), "touch");
    if (a.positional().size() != 1) return s.usage("one PATH expected", "touch");
    int64_t when = javaNow();
    long long millis;
    if (timeText && !parseIsoTime(utf8(*timeText), when))
        return s.usage("--time wants an ISO date such as 2026-12-01T09:30:00Z", "touch");
    if (millisText) {
        if (!parseInteger(*millisText, millis)) return s.usage("--millis wants a number", "touch");
        when = millis;
    }
    if (!modified && !accessed && !created) modified = accessed = true;
    const jint flags = (modified ? kChangeModified : 0) | (accessed ? kChangeAccessed : 0) | (created ? kChangeCreated : 0);

    if (const int c = s.start()) return c;
    auto set = s.native<SetInfo>("nSetFileInfo");
    if (!set) return kUnavailable;
    const std::wstring path = fullPath(a.positional()[0]);
    (*set)(s.string(path), flags, when, when, when, 0);
    if (s.failed()) return kJavaException;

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
    if (created && r.created != when)
        s.note("note: the system did not keep the creation time (Wine stores none)");
    return kOk;
}

int runAttrib(Session& s, Args& a) {
    if (!a.error().empty()) return s.usage(a.error(), "attrib");
    std::wstring pathArg;
    int set = 0, clear = 0;
    bool readOnly = false, readOnlyOn = false;
    for (const std::wstring& item : a.positional()) {
        if (item.size() == 2 && (item[0] == L'+' || item[0] == L'-')) {
            const bool on = item[0] == L'+';
            int bit = 0;
            switch (item[1] | 0x20) {
                case L'r': readOnly = true; readOnlyOn = on; continue;
                case L'h': bit = kModeHidden; break;
                case L's': bit = kModeSystem; break;
                case L'a': bit = kModeArchive; break;
                default: return s.usage("unknown attribute " + utf8(item), "attrib");
            }
            (on ? set : clear) |= bit;
            (on ? clear : set) &= ~bit;
        } else if (pathArg.empty()) {
            pathArg = item;
        } else {
            return s.usage("one PATH expected", "attrib");
        }
    }
    if (pathArg.empty()) return s.usage("PATH expected", "attrib");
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
        if (s.failed()) return kJavaException;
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
        s.note("note: the system did not take every change (Wine cannot clear the archive attribute of a file)");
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
