// trash: nMoveToTrash, one call per path.
#include "commands.h"
#include "console.h"
#include "paths.h"
#include "text.h"

#include "bridge/path_form.h"

#include <windows.h>

#include <set>

namespace tool {

namespace {

// Wine's form of a Unix path ("/x" -> "Z:\\x"); empty when it has none.
std::wstring dosFormOfUnixPath(const std::string& unixPath) {
    using Convert = WCHAR*(CDECL*)(const char*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto convert =
        kernel ? reinterpret_cast<Convert>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")))
               : nullptr;
    WCHAR* converted = convert ? convert(unixPath.c_str()) : nullptr;
    if (!converted) return {};
    std::wstring out = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return out;
}

// Wine's recycle bin is the Unix trash folder: $XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash, with the home folder that Wine hands its programs
// as WINEHOMEDIR (HOME itself does not reach them). Wine makes the Trash
// folder when the folder above it exists. It moves an item there by
// renaming it: a file on another file system it copies there and deletes,
// but a folder there its shell deletes for good, and still reports success.
struct WineTrash {
    std::wstring data;   // the folder that holds Trash; empty when unknown
    std::string named;   // how it was found: "XDG_DATA_HOME is /x"
    std::string broken;  // why no trash folder can be had there; empty when one can
    std::wstring files() const { return data + L"\\Trash\\files"; }
};

WineTrash wineTrash() {
    WineTrash t;
    wchar_t buffer[2048];
    const DWORD capacity = sizeof buffer / sizeof buffer[0];
    DWORD n = GetEnvironmentVariableW(L"XDG_DATA_HOME", buffer, capacity);
    if (n > 0 && n < capacity) {
        t.named = "XDG_DATA_HOME is " + utf8(buffer);
        t.data = dosFormOfUnixPath(utf8(buffer));
    } else if ((n = GetEnvironmentVariableW(L"WINEHOMEDIR", buffer, capacity)) > 0 && n < capacity) {
        // An NT path: \??\Z:\root
        std::wstring home = buffer;
        if (home.compare(0, 4, L"\\??\\") == 0) home.erase(0, 4);
        t.named = "the home folder is " + utf8(home);
        t.data = home + L"\\.local\\share";
    } else {
        t.broken = "Wine names no home folder and XDG_DATA_HOME is not set";
        return t;
    }
    const std::wstring trash = t.data + L"\\Trash";
    if (t.data.empty())
        t.broken = t.named + ", which Wine cannot reach";
    else if (exists(t.data) && !isFolder(t.data))
        t.broken = t.named + ", and " + utf8(t.data) + " is a file, not a folder";
    else if (!exists(t.data))
        t.broken = t.named + ", and " + utf8(t.data) + " does not exist (make it, or give --force)";
    else if (exists(trash) && !isFolder(trash))
        t.broken = t.named + ", and " + utf8(trash) + " is a file, not a folder";
    return t;
}

// Empty when Wine would move `path` to its trash, else why it would delete it for good.
std::string wineWouldDelete(const WineTrash& t, const std::wstring& path) {
    if (!t.broken.empty()) return t.broken;
    if (!isFolder(path)) return {};
    const std::wstring trash = isFolder(t.files())             ? t.files()
                               : isFolder(t.data + L"\\Trash") ? t.data + L"\\Trash"
                                                               : t.data;
    if (!sameVolume(volumeOf(path), identityOf(trash)))
        return "it is a folder on another file system than the trash folder " + utf8(trash) +
               ", and Wine moves folders to the trash only within one file system";
    return {};
}

// The names in `folder` that begin with `prefix`: Wine keeps an item's name
// in its trash, or adds "-" and eight hex digits when the name is taken.
std::set<std::wstring> namesIn(const std::wstring& folder, const std::wstring& prefix) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(systemForm(folder + L"\\" + prefix + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        names.insert(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// Why the library handed the path to the shell and the shell said no, or
// why the library did not hand it over: the shell reads names in their
// ordinary form only, where some name another entry.
std::string whyRefused(const std::wstring& path) {
    constexpr size_t kShellLimit = 260;
    if (path.size() >= kShellLimit)
        return format("paths of %zu characters or more never reach the shell; this one has %zu", kShellLimit,
                      path.size());
    if (!exists(path)) return "no such file or folder";
    const vantrell::PathForm form = vantrell::pathFormOf(path.c_str(), path.size());
    if (form == vantrell::PathForm::Literal || form == vantrell::PathForm::DeviceNamespace)
        return "the shell takes no \\\\?\\ or \\\\.\\ form of a path, so it never gets this one";
    std::string why;
    for (const std::wstring& name : namesOf(path)) {
        if (!why.empty() || name == L"." || name == L"..") continue;
        if (name.back() == L'.' || name.back() == L' ')
            why = "'" + utf8(name) + "' ends in a dot or a space, which the shell's ordinary form of a path drops";
        else if (vantrell::isReservedDeviceName(name.c_str(), name.size()))
            why = "'" + utf8(name) + "' names a device in the shell's ordinary form of a path";
    }
    if (!why.empty()) return why + ": the library never hands the shell a name that would be another one";
    return "the shell refused to move it to the recycle bin";
}

struct Outcome {
    int code = kOk;
    bool moved = false;
    std::string reason;    // when not moved
    std::wstring now;      // where it is in Wine's trash folder
    bool deleted = false;  // the shell said yes, but it is gone and not in the trash
};

Outcome trashOne(Session& s, const std::wstring& path, bool force, const std::optional<WineTrash>& wine) {
    Outcome o;
    if (wine && !force && exists(path)) {
        const std::string why = wineWouldDelete(*wine, path);
        if (!why.empty()) {
            o.code = kUnavailable;
            o.reason = "Wine would delete it for good instead of moving it to the trash: " + why;
            return o;
        }
    }
    // No start-up needed: this native works without nInitStatic.
    auto trash = s.native<bool(host::Object*)>("nMoveToTrash");
    if (!trash) {
        o.code = kUnavailable;
        return o;
    }
    const std::wstring name = baseName(path);
    const std::set<std::wstring> before = wine ? namesIn(wine->files(), name) : std::set<std::wstring>();
    const bool said = (*trash)(s.string(path));
    if (s.failed(path)) {
        o.code = kJavaException;
        return o;
    }
    if (!said) {
        o.code = kNo;
        o.reason = whyRefused(path);
        return o;
    }
    o.moved = true;
    if (!wine) return o;  // the recycle bin of Windows keeps what the shell accepted
    // Under Wine "moved" is said only for what is in the trash folder now.
    for (const std::wstring& now : namesIn(wine->files(), name))
        if (!before.count(now)) o.now = wine->files() + L"\\" + now;
    if (existsExactly(path)) {
        o.moved = false;
        o.code = kNo;
        o.reason = "the shell reported success, but it is still there";
    } else if (o.now.empty()) {
        o.moved = false;
        o.deleted = true;
        o.code = kUnavailable;
        o.reason = "the shell reported success, but it is not in the trash folder " + utf8(wine->files()) +
                   ": Wine deleted it for good";
    }
    return o;
}

int runTrash(Session& s, Args& a) {
    const bool force = a.flag(L"--force");
    if (const std::string e = a.check({"PATH..."}); !e.empty()) return s.usage(e);
    if (s.stoppedBeforeStart()) return kCancelled;
    const std::optional<WineTrash> wine = underWine() ? std::optional<WineTrash>(wineTrash()) : std::nullopt;
    int code = kOk;
    for (const std::wstring& typed : a.positional()) {
        if (cancelRequested()) {
            s.interruptReported = true;
            s.note("stopped with Ctrl-C before " + utf8(fullPath(typed)) + " and what follows it");
            return kCancelled;
        }
        const std::wstring path = fullPath(typed);
        if (const std::string why = refusalOf(path, true); !why.empty()) return s.refuse(why);
        const Outcome o = trashOne(s, path, force, wine);
        if (code == kOk) code = o.code;
        if (o.code == kJavaException || (o.code == kUnavailable && o.reason.empty())) continue;  // said already
        if (s.json) {
            Json j;
            j.beginObject().field("path", utf8(path)).field("moved", o.moved);
            if (!o.now.empty()) j.field("now", utf8(o.now));
            if (o.deleted) j.field("deletedForGood", true);
            if (!o.reason.empty()) j.field("reason", o.reason);
            s.out(j.endObject());
        } else if (o.moved) {
            s.out("moved to the recycle bin: " + utf8(path) + (o.now.empty() ? "" : " (now " + utf8(o.now) + ")") +
                  "\n");
        } else {
            s.warn(utf8(path) + ": " + o.reason);
        }
    }
    return code;
}

}  // namespace

const Command kTrash{"trash", "trash PATH... [--force]", "move files or folders to the recycle bin (nMoveToTrash)",
                     "Moves each PATH (a folder with all it holds) to the recycle bin, silently. The shell\n"
                     "says only yes or no (exit code 0 or 1); the tool says why where it can tell. Under\n"
                     "Wine the tool refuses (exit code 4) where Wine would delete for good instead: no trash\n"
                     "folder can be made, or PATH is a folder on another file system than the trash folder;\n"
                     "--force goes ahead anyway, and the tool then says \"moved\" only for what it finds in the\n"
                     "trash folder. A name the shell would read as another one (trail., nul) is never handed\n"
                     "to it. With --json one line per PATH.",
                     runTrash};

}  // namespace tool
