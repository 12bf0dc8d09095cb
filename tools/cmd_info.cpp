// stat and ls: nGetFileInfo and nListFileInfos.
#include "commands.h"
#include "console.h"
#include "paths.h"
#include "principals.h"
#include "records.h"
#include "text.h"

#include "app_classes.h"

namespace tool {

namespace {

void principalJson(Json& j, const char* key, host::Object* sid, Principals& names, bool group) {
    j.key(key);
    if (!sid) {
        j.null();
        return;
    }
    j.beginObject().field("sid", utf8(sid->chars));
    std::string name = names.name(sid, group);
    if (!name.empty() && name[0] == '[')
        j.field("error", name.substr(1, name.size() - 2));
    else
        j.field("name", name);
    j.endObject();
}

std::string principalText(host::Object* sid, Principals& names, bool group) {
    if (!sid) return "(none: the system gave no security information)";
    std::string name = names.name(sid, group);
    return utf8(sid->chars) + (name.empty() ? "" : "  " + (name[0] == '[' ? name : "(" + name + ")"));
}

int runStat(Session& s, Args& a) {
    const bool ex = a.flag(L"--ex");
    if (!a.error().empty()) return s.usage(a.error(), "stat");
    if (a.positional().size() != 1) return s.usage("one PATH expected", "stat");
    if (const int c = s.start()) return c;
    auto query = s.native<host::Object*(host::Object*, host::Object*, jint)>("nGetFileInfo");
    if (!query) return kUnavailable;

    const std::wstring path = fullPath(a.positional()[0]);
    host::Object* info = (*query)(s.string(path), s.string(baseName(path)), ex ? kInfoExtended : 0);
    if (s.failed()) return kJavaException;
    const Record r = readRecord(info);
    if (!r.valid) return s.unavailable("nGetFileInfo returned no FileInfo record");

    Principals names(s);
    if (s.json) {
        Json j;
        j.beginObject().field("path", utf8(path));
        recordFields(j, r);
        if (r.extended) {
            principalJson(j, "owner", r.owner, names, false);
            principalJson(j, "group", r.group, names, true);
        }
        s.out(j.endObject());
        return kOk;
    }
    std::string flags;
    for (const auto& f : modeFlags(r.mode)) flags += " " + f;
    std::string text = "path      " + utf8(path) + "\n";
    text += "type      " + std::string(r.mode & kModeDirectory ? "directory" : "file") + "\n";
    text += format("size      %lld bytes\n", static_cast<long long>(r.size));
    text += format("mode      0x%08x %s\n", static_cast<unsigned>(r.mode), flags.c_str());
    text += "perms     " + modePermissions(r.mode) + "\n";
    text += "modified  " + isoTime(r.modified) + "\n";
    if (r.extended) {
        text += "accessed  " + isoTime(r.accessed) + "\n";
        text += "created   " + isoTime(r.created) + "\n";
        text += "owner     " + principalText(r.owner, names, false) + "\n";
        text += "group     " + principalText(r.group, names, true) + "\n";
    }
    s.out(text);
    return kOk;
}

int runLs(Session& s, Args& a) {
    const bool ex = a.flag(L"--ex");
    const std::wstring pattern = a.value(L"--pattern").value_or(L"*");
    long long batch = 256;
    if (auto b = a.value(L"--batch"); b && !parseInteger(*b, batch)) return s.usage("--batch needs a number", "ls");
    if (!a.error().empty()) return s.usage(a.error(), "ls");
    if (a.positional().size() > 1) return s.usage("one DIR expected", "ls");
    if (const int c = s.start()) return c;
    auto list = s.native<host::Object*(host::Object*, jint, host::Object*, jint)>("nListFileInfos");
    if (!list) return kUnavailable;

    std::wstring folder = fullPath(a.positional().empty() ? L"." : a.positional()[0]);
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    const std::wstring search = folder + (folder.back() == L'\\' ? L"" : L"\\") + pattern;
    installCancelHandler();
    host::Object* monitor = host::newProgressMonitor(s.vm, [] { return cancelRequested(); });
    host::Object* array = (*list)(s.string(search), ex ? kInfoExtended : 0, monitor, static_cast<jint>(batch));
    if (s.failed()) return kJavaException;
    if (!array) return s.unavailable("nListFileInfos returned no array");
    const bool cancelled = cancelRequested();

    Principals names(s);
    if (s.json) {
        Json j;
        j.beginObject().field("folder", utf8(folder)).field("pattern", utf8(search));
        j.key("entries").beginArray();
        for (host::Object* e : array->elements) {
            const Record r = readRecord(e);
            j.beginObject();
            recordFields(j, r);
            if (r.extended) {
                principalJson(j, "owner", r.owner, names, false);
                principalJson(j, "group", r.group, names, true);
            }
            j.endObject();
        }
        j.endArray().field("count", static_cast<long long>(array->elements.size())).field("cancelled", cancelled);
        s.out(j.endObject());
        return cancelled ? kCancelled : kOk;
    }
    std::string text = format("%-5s %-9s %12s  %-24s  ", "attrs", "perms", "size", "modified");
    if (ex) text += format("%-24s  %-24s  %-12s ", "accessed", "created", "owner");
    text += "name\n";
    for (host::Object* e : array->elements) {
        const Record r = readRecord(e);
        text += modeColumn(r.mode) + " " + modePermissions(r.mode) + " " +
                format("%12lld", static_cast<long long>(r.size)) + "  " + isoTime(r.modified) + "  ";
        if (ex) {
            std::string owner = r.owner ? names.name(r.owner, false) : "-";
            if (owner.empty() || owner[0] == '[') owner = utf8(r.owner->chars);
            text += isoTime(r.accessed) + "  " + isoTime(r.created) + "  " + format("%-12s", owner.c_str()) + " ";
        }
        text += r.name + "\n";
    }
    text += format("%zu entries in %s%s\n", array->elements.size(), utf8(folder).c_str(),
                   cancelled ? " (cancelled with Ctrl-C: the listing stopped at a batch)" : "");
    s.out(text);
    return cancelled ? kCancelled : kOk;
}

}  // namespace

const Command kStat{"stat", "stat PATH [--ex]", "the file record of one path (nGetFileInfo)",
                    "Shows the record the library builds for PATH: size, FileMode decoded as flags and\n"
                    "permissions, the modification time (ISO 8601, UTC). --ex asks for the extended record\n"
                    "(InfoFlags 0x78): access and creation times, owner and group SIDs with their account\n"
                    "names (nGetUser, nGetGroup).",
                    runStat};

const Command kLs{"ls", "ls [DIR] [--ex] [--pattern GLOB] [--batch N]", "a folder's listing as a table (nListFileInfos)",
                  "Lists DIR (default: the current folder) in one call of nListFileInfos with the pattern\n"
                  "DIR\\GLOB (default *). --ex lists extended records (times, owner). Ctrl-C stops the\n"
                  "listing through the monitor, which the library asks once per batch of N entries\n"
                  "(default 256); what was listed until then is shown.",
                  runLs};

}  // namespace tool
