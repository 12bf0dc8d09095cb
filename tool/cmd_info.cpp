// stat and ls: nGetFileInfo and nListFileInfos.
#include "commands.h"
#include "console.h"
#include "paths.h"
#include "principals.h"
#include "progress.h"
#include "records.h"
#include "text.h"

#include "app_classes.h"

#include <windows.h>

#include <algorithm>
#include <vector>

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
    if (const std::string e = a.check({"PATH"}); !e.empty()) return s.usage(e);
    if (const int c = s.start()) return c;
    auto query = s.native<host::Object*(host::Object*, host::Object*, jint)>("nGetFileInfo");
    if (!query) return kUnavailable;

    const std::wstring path = fullPath(a.positional()[0]);
    if (const std::string why = refusalOf(path, false); !why.empty()) return s.refuse(why);
    host::Object* info = (*query)(s.string(path), s.string(baseName(path)), ex ? kInfoExtended : 0);
    if (s.failed(path)) return kJavaException;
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
    // The permission bits say only whether the entry is read-only.
    if (r.mode & kModeWriteAll) flags += " writable";
    std::string text = "path      " + printable(utf8(path)) + "\n";
    text += "type      " + std::string(r.mode & kModeDirectory ? "directory" : "file") + "\n";
    text += "size      " + sizeText(static_cast<uint64_t>(r.size)) + "\n";
    text += format("mode      0x%08x %s\n", static_cast<unsigned>(r.mode), flags.c_str());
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

// Why an extended listing found no room for a full path: the library
// builds them in 260 characters.
std::string extendedLimit(const std::wstring& folder, const std::wstring& search) {
    constexpr size_t kLongest = 259;
    if (search.size() > kLongest)
        return format("extended listings take full paths of at most %zu characters; the pattern alone has %zu",
                      kLongest, search.size());
    return format(
        "an entry's full path is longer than %zu characters: the folder's takes %zu, which leaves %zu "
        "for a name",
        kLongest, folder.size() + 1, kLongest - folder.size() - 1);
}

// True for a name that Windows allows in no file name (made on Linux).
bool windowsCannotOpen(const std::string& name) {
    const std::wstring w = wide(name);
    return holdsForbiddenCharacter(w) || w.find_first_of(L"\\/:") != std::wstring::npos;
}

// A name as the table shows it: in quotes when a space begins or ends it,
// so that "trail " and "trail" look different.
std::string shownName(const std::string& name) {
    std::string text = printable(name);
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return "'" + text + "'";
    return text;
}

// The columns a UTF-8 text takes, counted as one per character (a wide
// East Asian character counts as one too).
size_t columns(const std::string& utf8Text) {
    size_t n = 0;
    for (const char c : utf8Text) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return n;
}

int runLs(Session& s, Args& a) {
    const bool ex = a.flag(L"--ex");
    const std::optional<std::wstring> pattern = a.value(L"--pattern");
    if (pattern && pattern->empty()) a.fail("--pattern is empty");
    if (pattern && pattern->find_first_of(L"\\/") != std::wstring::npos)
        a.fail("--pattern matches names in DIR; give the folder as DIR, not in the pattern");
    const long long batch = a.number(L"--batch", 1, 0x7fffffff).value_or(256);
    if (const std::string e = a.check({"[DIR]"}); !e.empty()) return s.usage(e);

    std::wstring folder = fullPath(a.positional().empty() ? L"." : a.positional()[0]);
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    if (const std::string why = refusalOf(folder, false); !why.empty()) return s.refuse(why);
    if (exists(folder) && !isFolder(folder))
        return s.usage(utf8(folder) + " is a file; ls lists folders (to list only this file: ls " +
                       utf8(parentOf(folder)) + " --pattern " + utf8(baseName(folder)) + ")");
    if (const int c = s.start()) return c;
    auto list = s.native<host::Object*(host::Object*, jint, host::Object*, jint)>("nListFileInfos");
    if (!list) return kUnavailable;

    const std::wstring search = folder + (folder.back() == L'\\' ? L"" : L"\\") + pattern.value_or(L"*");
    // The library asks the monitor after every batch: on a terminal the count
    // so far shows that a large folder is being listed.
    LiveCount counting("listing " + utf8(folder), Stream::Err);
    long long questions = 0;
    host::Object* monitor = host::newProgressMonitor(s.vm, [&] {
        counting.update(static_cast<uint64_t>(++questions * batch));
        return cancelRequested();
    });
    host::Object* array = (*list)(s.string(search), ex ? kInfoExtended : 0, monitor, static_cast<jint>(batch));
    counting.clear();
    if (s.vm.pendingException()) {
        const bool tooLong = ex && s.vm.pendingMessage() == "Full path not specified on extended attributes";
        s.failed(search, tooLong ? extendedLimit(folder, search) : "");
        return kJavaException;
    }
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
            if (windowsCannotOpen(r.name)) j.field("windowsCannotOpen", true);
            j.endObject();
        }
        j.endArray().field("count", static_cast<long long>(array->elements.size())).field("cancelled", cancelled);
        s.out(j.endObject());
        return cancelled ? kCancelled : kOk;
    }
    // Text: a table; its header, count and legend only on a terminal, so
    // that a pipe gets one line per entry. Rows go out as they are made:
    // a Ctrl-C while they are printed stops the printing.
    const bool terminal = isConsole(Stream::Out);
    struct Row {
        std::string attrs, size, modified, accessed, created, owner, name;
    };
    std::vector<Row> rows;
    size_t ownerWidth = 5;
    std::string unopenable;  // the names Windows cannot open
    size_t unopenableCount = 0;
    for (host::Object* e : array->elements) {
        const Record r = readRecord(e);
        if (windowsCannotOpen(r.name)) unopenable += (unopenableCount++ == 0 ? "" : ", ") + printable(r.name);
        Row row{modeColumn(r.mode),
                r.mode & kModeDirectory ? "-" : humanBytes(static_cast<double>(r.size)),
                isoTime(r.modified),
                "",
                "",
                "",
                shownName(r.name)};
        if (ex) {
            row.accessed = isoTime(r.accessed);
            row.created = isoTime(r.created);
            row.owner = r.owner ? names.name(r.owner, false) : "-";
            if (row.owner.empty() || row.owner[0] == '[') row.owner = utf8(r.owner->chars);
            ownerWidth = std::max(ownerWidth, columns(row.owner));
        }
        rows.push_back(std::move(row));
    }
    auto line = [&](const Row& row) {
        std::string text = format("%-6s %10s  %-24s  ", row.attrs.c_str(), row.size.c_str(), row.modified.c_str());
        if (ex)
            text += format("%-24s  %-24s  ", row.accessed.c_str(), row.created.c_str()) + row.owner +
                    std::string(ownerWidth - columns(row.owner) + 2, ' ');
        return text + row.name + "\n";
    };
    if (terminal) s.out(line({"attrs", "size", "modified", "accessed", "created", "owner", "name"}));
    constexpr size_t kRowsPerWrite = 64;
    std::string text;
    size_t printed = 0;
    for (const Row& row : rows) {
        if (!cancelled && cancelRequested()) {
            s.out(text);
            s.interruptReported = true;
            s.note(format("stopped with Ctrl-C after printing %zu of %zu entries", printed, rows.size()));
            return kCancelled;
        }
        if (outputError()) break;
        text += line(row);
        if (++printed % kRowsPerWrite == 0) {
            s.out(text);
            text.clear();
        }
    }
    s.out(text);
    if (terminal) {
        s.out(counted(rows.size(), "entry", "entries") + " in " + printable(utf8(folder)) + "\n");
        s.out(std::string(kModeColumnLegend) + "\n");
        const bool quoted = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.name[0] == '\''; });
        if (quoted) s.out("names in quotes begin or end with a space\n");
    }
    if (unopenableCount > 0)
        s.note("note: " + counted(unopenableCount, "name holds", "names hold") +
               " a character that Windows allows in no name (\\ : * ? \" < > | or a control character): Windows "
               "programs, and the tool's other commands, cannot open " +
               (unopenableCount == 1 ? "it: " : "them: ") + unopenable);
    if (cancelled) {
        s.interruptReported = true;
        s.note("stopped with Ctrl-C: the listing ended at a batch, after " + counted(rows.size(), "entry", "entries"));
    }
    return cancelled ? kCancelled : kOk;
}

}  // namespace

const Command kStat{"stat", "stat PATH [--ex]", "the file record of one path (nGetFileInfo)",
                    "Shows the record the library builds for PATH: size, FileMode decoded as flags and\n"
                    "writable or read-only, the modification time (ISO 8601, UTC). --ex asks for the extended record\n"
                    "(InfoFlags 0x78): access and creation times, owner and group SIDs with their account\n"
                    "names (nGetUser, nGetGroup).",
                    runStat};

const Command kLs{"ls", "ls [DIR] [--ex] [--pattern GLOB] [--batch N]",
                  "a folder's listing as a table (nListFileInfos)",
                  "Lists DIR (default: the current folder) in one call of nListFileInfos with the pattern\n"
                  "DIR\\GLOB (default *). --ex lists extended records (times, owner). Ctrl-C stops the\n"
                  "listing through the monitor, which the library asks once per batch of N entries\n"
                  "(default 256); what was listed until then is shown. On a terminal a header, the\n"
                  "count and this legend come with the table; a pipe gets one line per entry. A name that\n"
                  "a space begins or ends stands in quotes; names that Windows allows in no name are\n"
                  "named in a note.\n\n"
                  "attrs: d folder, r read-only, h hidden, s system, a archive, l reparse point.",
                  runLs};

}  // namespace tool
