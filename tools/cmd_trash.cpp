// trash: nMoveToTrash.
#include "commands.h"
#include "paths.h"
#include "text.h"

#include <windows.h>

namespace tool {

namespace {

// Wine's recycle bin is the Unix trash folder: $XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash, with the home folder that Wine hands its programs
// as WINEHOMEDIR (HOME itself does not reach them). Wine makes the Trash
// folder when the folder above it exists; when it cannot, its shell deletes
// the item for good and still reports success. Empty when Wine would move
// the item to the trash (or not under Wine), else the reason.
std::string wineWouldDelete() {
    if (!underWine()) return {};
    wchar_t buffer[2048];
    const DWORD capacity = sizeof buffer / sizeof buffer[0];
    std::wstring data;
    std::string named;
    DWORD n = GetEnvironmentVariableW(L"XDG_DATA_HOME", buffer, capacity);
    if (n > 0 && n < capacity) {
        named = "XDG_DATA_HOME is " + utf8(buffer);
        data = windowsFormOfUnixPath(utf8(buffer));
    } else if ((n = GetEnvironmentVariableW(L"WINEHOMEDIR", buffer, capacity)) > 0 && n < capacity) {
        // An NT path: \??\Z:\root
        std::wstring home = buffer;
        if (home.compare(0, 4, L"\\??\\") == 0) home.erase(0, 4);
        named = "the home folder is " + utf8(home);
        data = home + L"\\.local\\share";
    } else {
        return "Wine names no home folder and XDG_DATA_HOME is not set";
    }
    if (isFolder(data + L"\\Trash") || isFolder(data)) return {};
    return named + ", and " + (data.empty() ? std::string("that folder") : utf8(data)) +
           " does not exist (make it, or give --force)";
}

// Why the shell said no, where the tool can tell.
std::string whyRefused(const std::wstring& path) {
    constexpr size_t kShellLimit = 260;
    if (path.size() >= kShellLimit)
        return format("paths of %zu characters or more never reach the shell; this one has %zu", kShellLimit,
                      path.size());
    if (!exists(path)) return "no such file or folder";
    return "the shell refused to move it to the recycle bin";
}

int runTrash(Session& s, Args& a) {
    const bool force = a.flag(L"--force");
    if (const std::string e = a.check({"PATH"}); !e.empty()) return s.usage(e);
    const std::wstring path = fullPath(a.positional()[0]);
    if (!force && exists(path)) {
        const std::string why = wineWouldDelete();
        if (!why.empty())
            return s.unavailable("Wine would delete " + utf8(path) +
                                 " for good instead of moving it to the trash: " + why);
    }
    // No start-up needed: this native works without nInitStatic.
    auto trash = s.native<bool(host::Object*)>("nMoveToTrash");
    if (!trash) return kUnavailable;
    const bool moved = (*trash)(s.string(path));
    if (s.failed(path)) return kJavaException;
    if (s.json) {
        Json j;
        j.beginObject().field("path", utf8(path)).field("moved", moved);
        if (!moved) j.field("reason", whyRefused(path));
        s.out(j.endObject());
    } else if (moved) {
        s.out("moved to the recycle bin: " + utf8(path) + "\n");
    } else {
        s.warn(utf8(path) + ": " + whyRefused(path));
    }
    return moved ? kOk : kNo;
}

}  // namespace

const Command kTrash{"trash", "trash PATH [--force]", "move a file or folder to the recycle bin (nMoveToTrash)",
                     "Moves PATH (a folder with all it holds) to the recycle bin, silently. The shell says\n"
                     "only yes or no (exit code 0 or 1); the tool says why where it can tell. Under Wine the\n"
                     "tool refuses when Wine would delete for good instead (no trash folder can be made);\n"
                     "--force goes ahead anyway.",
                     runTrash};

}  // namespace tool
