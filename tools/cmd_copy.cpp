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

uint64_t fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int runTransfer(Session& s, Args& a, bool move) {
    const char* name = move ? "mv" : "cp";
    const bool noReplace = a.flag(L"--no-replace") || a.flag(L"-n");
    if (!a.error().empty()) return s.usage(a.error(), name);
    if (a.positional().size() != 2) return s.usage("SOURCE and DEST expected", name);
    if (const int c = s.start()) return c;
    auto transfer = s.native<jlong(host::Object*, host::Object*, bool, host::Object*)>(
        move ? "nMoveFileCallback" : "nCopyFileCallback");
    if (!transfer) return kUnavailable;

    const std::wstring source = fullPath(a.positional()[0]);
    std::wstring dest = fullPath(a.positional()[1]);
    const DWORD destAttributes = GetFileAttributesW(dest.c_str());
    if (destAttributes != INVALID_FILE_ATTRIBUTES && (destAttributes & FILE_ATTRIBUTE_DIRECTORY))
        dest += (dest.back() == L'\\' ? L"" : L"\\") + baseName(source);

    const uint64_t total = fileSize(source);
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
    if (s.vm.pendingException()) {
        bar.finish(reported);
        s.failed();
        return kJavaException;
    }
    const double seconds = bar.seconds();
    // After a stop the result is what was reported; after success the
    // operation is done, which is all the bar may show when the system
    // reported nothing on the way.
    bar.finish(static_cast<uint64_t>(result));
    const bool systemSilent = reports == 0 || (move && reports == 1 && reported == static_cast<uint64_t>(result));
    if (s.json) {
        Json j;
        j.beginObject().field("operation", move ? "move" : "copy").field("source", utf8(source));
        j.field("destination", utf8(dest)).field("bytes", static_cast<long long>(result));
        j.field("reports", reports).field("reportedBytes", static_cast<long long>(reported));
        j.field("cancelled", stopAnswered).field("milliseconds", static_cast<long long>(seconds * 1000));
        s.out(j.endObject());
    } else if (stopAnswered) {
        s.out(format("stopped after %s (%lld bytes): the monitor answered stop after Ctrl-C\n",
                     humanBytes(static_cast<double>(result)).c_str(), static_cast<long long>(result)));
    } else {
        s.out(format("%s %s (%lld bytes) to %s in %.2f s, %s/s; %lld progress report%s\n", move ? "moved" : "copied",
                     humanBytes(static_cast<double>(result)).c_str(), static_cast<long long>(result),
                     utf8(dest).c_str(), seconds, humanBytes(static_cast<double>(result) / std::max(seconds, 1e-6)).c_str(),
                     reports, reports == 1 ? "" : "s"));
    }
    if (stopAnswered) {
        s.note("note: what the system left at " + utf8(dest) + " is incomplete");
        return kCancelled;
    }
    if (systemSilent && total > 0)
        s.note(std::string("note: the system's copy engine reported no progress while it ran") +
               (underWine() ? " (Wine's never calls the progress routine)" : "") +
               (cancelRequested() ? "; Ctrl-C could not stop it" : ""));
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
                  "renames, reports nothing on the way and the library reports the size once at the end.",
                  runMv};

}  // namespace tool
