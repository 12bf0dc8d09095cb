// trash: nMoveToTrash.
#include "commands.h"
#include "paths.h"
#include "text.h"

#include <windows.h>

namespace tool {

namespace {

// Wine's recycle bin lives in the Unix data folder ($XDG_DATA_HOME, else
// $HOME/.local/share); when that folder is missing the shell deletes the
// item for good and still reports success. Empty when it is there (or not
// under Wine), else the reason.
std::string wineTrashMissing() {
    if (!underWine()) return {};
    wchar_t buffer[1024];
    std::string dataFolder;
    if (GetEnvironmentVariableW(L"XDG_DATA_HOME", buffer, 1024) > 0) {
        dataFolder = utf8(buffer);
    } else if (GetEnvironmentVariableW(L"HOME", buffer, 1024) > 0) {
        dataFolder = utf8(buffer) + "/.local/share";
    } else {
        return "neither XDG_DATA_HOME nor HOME is set";
    }
    const std::wstring windowsForm = windowsFormOfUnixPath(dataFolder);
    const DWORD attributes = windowsForm.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(windowsForm.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return "its data folder " + dataFolder + " does not exist";
}

int runTrash(Session& s, Args& a) {
    const bool force = a.flag(L"--force");
    if (!a.error().empty()) return s.usage(a.error(), "trash");
    if (a.positional().size() != 1) return s.usage("one PATH expected", "trash");
    const std::wstring path = fullPath(a.positional()[0]);
    const std::string missing = wineTrashMissing();
    if (!missing.empty() && !force)
        return s.unavailable("Wine would delete " + utf8(path) + " for good instead of moving it to the trash: " +
                             missing + " (make it, or give --force)");
    // No start-up needed: this native works without nInitStatic.
    auto trash = s.native<bool(host::Object*)>("nMoveToTrash");
    if (!trash) return kUnavailable;
    const bool moved = (*trash)(s.string(path));
    if (s.failed()) return kJavaException;
    if (s.json) {
        Json j;
        s.out(j.beginObject().field("path", utf8(path)).field("moved", moved).endObject());
    } else {
        s.out(moved ? "moved to the recycle bin: " + utf8(path) + "\n"
                    : "the shell refused to move " + utf8(path) + " to the recycle bin\n");
    }
    return moved ? kOk : kNo;
}

}  // namespace

const Command kTrash{"trash", "trash PATH [--force]", "move a file or folder to the recycle bin (nMoveToTrash)",
                     "Moves PATH (a folder with all it holds) to the recycle bin, silently. The shell says\n"
                     "only yes or no (exit code 0 or 1). Under Wine the tool refuses when Wine would delete\n"
                     "for good instead; --force goes ahead anyway.",
                     runTrash};

}  // namespace tool
