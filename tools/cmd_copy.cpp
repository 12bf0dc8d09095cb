// cp and mv: nCopyFileCallback and nMoveFileCallback with a monitor that
// feeds the progress bar and stops the operation after Ctrl-C.
#include "commands.h"
#include "console.h"
#include "paths.h"
#include "progress.h"
#include "text.h"

#include "app_classes.h"

#include <windows.h>

#include <algorithm>

namespace tool {

namespace {

// A file's identity: a rename keeps it, a copy makes a new one.
struct Identity {
    bool known = false;
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const Identity& o) const {
        return known && o.known && volume == o.volume && high == o.high && low == o.low;
    }
};

Identity identityOf(const std::wstring& path) {
    Identity id;
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return id;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info))
        id = {true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    CloseHandle(h);
    return id;
}

// The name as the folder stores it (its letter case), or "" when missing.
std::wstring storedName(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return {};
    FindClose(find);
    return data.cFileName;
}

int runTransfer(Session& s, Args& a, bool move) {
    const bool noReplace = a.flag(L"--no-replace") || a.flag(L"-n");
    if (const std::string e = a.check({"SOURCE", "DEST"}); !e.empty()) return s.usage(e);
    const std::wstring source = fullPath(a.positional()[0]);
    std::wstring dest = fullPath(a.positional()[1]);
    if (!move && isFolder(source)) return s.usage(utf8(source) + " is a folder; cp copies one file");
    if (isFolder(dest) && !sameIgnoringCase(source, dest))
        dest += (dest.back() == L'\\' ? L"" : L"\\") + baseName(source);
    if (const int c = s.start()) return c;
    auto transfer = s.native<jlong(host::Object*, host::Object*, bool, host::Object*)>(move ? "nMoveFileCallback"
                                                                                            : "nCopyFileCallback");
    if (!transfer) return kUnavailable;

    uint64_t total = 0;
    sizeOf(source, total);
    const Identity before = identityOf(source);
    const DWORD destAttributes = GetFileAttributesW(dest.c_str());
    const bool replacesReadOnly =
        destAttributes != INVALID_FILE_ATTRIBUTES && (destAttributes & FILE_ATTRIBUTE_READONLY);
    installCancelHandler();
    ProgressBar bar(move ? "moving " : "copying", total, s.json ? Stream::Err : Stream::Out);
    uint64_t reported = 0;
    long long reports = 0;
    bool stopAnswered = false;
    host::Object* monitor = host::newSyncProgressMonitor(s.vm, [&](jlong n) {
        reported += static_cast<uint64_t>(n);
        ++reports;
        bar.update(reported);
        if (cancelRequested()) stopAnswered = true;
        return !stopAnswered;
    });
    const jlong result = (*transfer)(s.string(source), s.string(dest), noReplace, monitor);
    const double seconds = bar.seconds();
    bar.finish();
    if (s.failed(source + L" -> " + dest)) return kJavaException;
    if (move && source != dest && sameIgnoringCase(source, dest) && storedName(dest) != baseName(dest)) {
        s.warn("the system reported success, but the name is still " + utf8(storedName(dest)) +
               (underWine() ? " (Wine does not rename when only the letter case changes)" : ""));
        return kUnavailable;
    }
    const bool renamed = move && identityOf(dest) == before;
    // A move that the system ran without a word is reported once by the
    // library itself, with the whole size, after the move.
    const bool libraryReport =
        move && reports == 1 && reported == static_cast<uint64_t>(result) && (renamed || underWine());
    const std::string size = sizeText(static_cast<uint64_t>(result));
    if (s.json) {
        Json j;
        j.beginObject().field("operation", move ? "move" : "copy").field("source", utf8(source));
        j.field("destination", utf8(dest)).field("bytes", static_cast<long long>(result)).field("renamed", renamed);
        j.field("reports", reports).field("reportedBytes", static_cast<long long>(reported));
        j.field("cancelled", stopAnswered).field("milliseconds", static_cast<long long>(seconds * 1000));
        s.out(j.endObject());
    } else if (stopAnswered) {
        s.out("stopped after " + size + ": the monitor answered stop after Ctrl-C\n");
    } else if (renamed) {
        s.out("renamed " + utf8(source) + " to " + utf8(dest) + ", " + size + "\n");
    } else {
        s.out(format("%s %s to %s in %.2f s, %s/s; %s\n", move ? "moved" : "copied", size.c_str(), utf8(dest).c_str(),
                     seconds, humanBytes(static_cast<double>(result) / std::max(seconds, 1e-6)).c_str(),
                     libraryReport
                         ? "the size was reported once, after the move"
                         : counted(static_cast<uint64_t>(reports), "progress report", "progress reports").c_str()));
    }
    if (stopAnswered) {
        s.note("note: what the system left at " + utf8(dest) + " is incomplete");
        return kCancelled;
    }
    if (!renamed && total > 0 && (reports == 0 || libraryReport))
        s.note(std::string("note: the system's copy engine reported no progress while it ran") +
               (underWine() ? " (Wine's never calls the progress routine)" : "") +
               (cancelRequested() ? "; Ctrl-C could not stop it" : ""));
    if (replacesReadOnly && underWine())
        s.note("note: Wine replaced the read-only file " + utf8(dest) +
               "; Windows refuses (access denied), Wine lets root write read-only files");
    return kOk;
}

int runCp(Session& s, Args& a) { return runTransfer(s, a, false); }
int runMv(Session& s, Args& a) { return runTransfer(s, a, true); }

}  // namespace

const Command kCp{"cp", "cp SOURCE DEST [--no-replace]", "copy a file with progress (nCopyFileCallback)",
                  "Copies SOURCE to DEST (into DEST when it is a folder) with the system's copy engine.\n"
                  "The bar shows the bytes the monitor is told; Ctrl-C makes the monitor answer stop.\n"
                  "--no-replace fails when DEST exists. Exit code 130 after a stop.",
                  runCp};

const Command kMv{"mv", "mv SOURCE DEST [--no-replace]", "move a file with progress (nMoveFileCallback)",
                  "Moves SOURCE to DEST (into DEST when it is a folder). Within one volume the system\n"
                  "renames, reports nothing on the way and the library reports the size once at the end;\n"
                  "the tool then says it renamed. --no-replace fails when DEST exists.",
                  runMv};

}  // namespace tool
