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

// "'a' and 'b'" as the messages quote two paths.
std::string quotedPair(const std::wstring& a, const std::wstring& b) {
    return "'" + utf8(a) + "' and '" + utf8(b) + "'";
}

// Below this size a copy is over before a bar, a rate or the absence of
// progress reports could mean anything.
constexpr uint64_t kWorthARate = 1 << 20;

// What the system did after the monitor answered stop: a move that the
// system had already finished (the source is gone, the destination whole)
// is reported as done; otherwise what is left where.
int reportStop(Session& s, bool move, const std::wstring& source, const std::wstring& dest, uint64_t total,
               uint64_t reported) {
    uint64_t destBytes = 0;
    const bool destThere = sizeOf(dest, destBytes);
    const bool sourceThere = existsExactly(source);
    s.interruptReported = true;
    if (move && !sourceThere && destThere && destBytes == total) {
        if (s.json) {
            Json j;
            j.beginObject().field("operation", "move").field("source", utf8(source)).field("destination", utf8(dest));
            j.field("bytes", static_cast<long long>(destBytes)).field("cancelled", false).field("finished", true);
            s.out(j.endObject());
        } else {
            s.out("moved " + sizeText(destBytes) + " to " + utf8(dest) + "\n");
        }
        s.note("note: Ctrl-C came too late: the system had finished the move (" + utf8(source) + " is gone, " +
               utf8(dest) + " is whole)");
        return kOk;
    }
    std::string left =
        !destThere ? "nothing is left at " + utf8(dest)
                   : utf8(dest) + " holds " + sizeText(destBytes) + " of " + sizeText(total) + " and is incomplete";
    std::string kept = move ? (sourceThere ? utf8(source) + " is intact" : utf8(source) + " is gone") : "";
    if (s.json) {
        Json j;
        j.beginObject().field("operation", move ? "move" : "copy").field("source", utf8(source));
        j.field("destination", utf8(dest)).field("reportedBytes", static_cast<long long>(reported));
        j.field("cancelled", true).field("finished", false).field("sourceExists", sourceThere);
        j.field("destinationExists", destThere);
        if (destThere) j.field("destinationBytes", static_cast<long long>(destBytes));
        s.out(j.endObject());
    } else {
        s.out("stopped with Ctrl-C after " + sizeText(reported) + ": " + (kept.empty() ? "" : kept + ", ") + left +
              "\n");
    }
    return kCancelled;
}

// A destination's size and last write, to tell afterwards whether the
// system wrote there.
struct DestState {
    bool there = false;
    uint64_t size = 0;
    FILETIME written{};
};

DestState destStateOf(const std::wstring& path) {
    DestState state;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(systemForm(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return state;
    state.there = true;
    state.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    state.written = data.ftLastWriteTime;
    return state;
}

// What a failed copy or move left at DEST when it wrote there (Wine's copy
// engine leaves a partial file where Windows removes it); "" otherwise.
std::string leftAfterFailure(const std::wstring& dest, const DestState& before, uint64_t total) {
    const DestState after = destStateOf(dest);
    if (!after.there || after.size == total) return {};
    if (before.there && before.size == after.size && CompareFileTime(&before.written, &after.written) == 0) return {};
    return utf8(dest) + " was left holding " + sizeText(after.size) + " of " + sizeText(total) + " and is incomplete" +
           (before.there ? "; what it held before is gone" : "");
}

// Why SOURCE cannot go to DEST, in the words of the usual tools; "" when
// it can. DEST is made the path inside DEST when that is a folder.
std::string whyNot(bool move, const std::wstring& source, std::wstring& dest) {
    for (const std::wstring* end : {&source, static_cast<const std::wstring*>(&dest)}) {
        const bool changing = move || end == &dest;
        if (std::string why = refusalOf(*end, changing, move ? source : std::wstring()); !why.empty()) return why;
    }
    const bool folder = isFolder(source);
    if (isFolder(dest) && !sameIgnoringCase(source, dest)) {
        dest += (dest.back() == L'\\' || dest.back() == L'/' ? L"" : L"\\") + baseName(source);
        if (std::string why = refusalOf(dest, true, move ? source : std::wstring()); !why.empty()) return why;
    }
    const Identity before = identityOf(source);
    // A rename that changes only the letter case keeps the file: that is a move, not a mistake.
    if (before == identityOf(dest)) {
        if (move && source != dest && sameIgnoringCase(source, dest)) return {};
        return quotedPair(source, dest) + " are the same file";
    }
    // A folder never replaces a file, nor a file a folder (nor a folder another one).
    if (exists(dest) && folder)
        return "cannot replace " + std::string(isFolder(dest) ? "the folder " : "the file ") + utf8(dest) +
               " with the folder " + utf8(source);
    if (exists(dest) && isFolder(dest)) return "cannot replace the folder " + utf8(dest) + " with a file";
    if (move && folder && !sameVolume(before, volumeOf(dest)))
        return "cannot move a folder to another volume: " + utf8(source) + " -> " + utf8(dest);
    return {};
}

// A sparse source (holes that take no room on disk) that the system's copy
// engine wrote out in full: said, since the copy may take far more room.
void noteFilledHoles(Session& s, const std::wstring& source, const std::wstring& dest, uint64_t size,
                     uint64_t sourceAllocated) {
    uint64_t destAllocated = 0;
    if (sourceAllocated >= size || !allocatedSizeOf(dest, destAllocated) || destAllocated <= sourceAllocated) return;
    s.note("note: " + utf8(source) + " is sparse (" + sizeText(sourceAllocated) + " on disk for " + sizeText(size) +
           "); the system's copy engine filled its holes, and " + utf8(dest) + " takes " + sizeText(destAllocated) +
           " on disk");
}

int runTransfer(Session& s, Args& a, bool move) {
    const bool noReplace = a.flag(L"--no-replace") || a.flag(L"-n");
    if (const std::string e = a.check({"SOURCE", "DEST"}); !e.empty()) return s.usage(e);
    const std::wstring source = fullPath(a.positional()[0]);
    std::wstring dest = fullPath(a.positional()[1]);
    const bool folder = isFolder(source);
    if (!move && folder) return s.usage(utf8(source) + " is a folder; cp copies one file");
    if (const std::string why = whyNot(move, source, dest); !why.empty()) return s.refuse(why);
    const Identity before = identityOf(source);
    if (const int c = s.start()) return c;
    auto transfer = s.native<jlong(host::Object*, host::Object*, bool, host::Object*)>(move ? "nMoveFileCallback"
                                                                                            : "nCopyFileCallback");
    if (!transfer) return kUnavailable;

    uint64_t total = 0, sourceAllocated = 0;
    sizeOf(source, total);
    if (!allocatedSizeOf(source, sourceAllocated)) sourceAllocated = total;
    const DWORD destAttributes = GetFileAttributesW(systemForm(dest).c_str());
    const bool replacesReadOnly =
        destAttributes != INVALID_FILE_ATTRIBUTES && (destAttributes & FILE_ATTRIBUTE_READONLY);
    // Progress goes to stderr: on a terminal it shows also when stdout is redirected.
    const DestState destBefore = destStateOf(dest);
    ProgressBar bar(move ? "moving " : "copying", total, Stream::Err);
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
    std::string left = leftAfterFailure(dest, destBefore, total);
    if (move && !left.empty()) left += "; " + utf8(source) + (existsExactly(source) ? " is intact" : " is gone");
    if (s.failed(source + L" -> " + dest, left)) return kJavaException;
    if (stopAnswered) return reportStop(s, move, source, dest, total, reported);
    if (move && source != dest && sameIgnoringCase(source, dest) && !existsExactly(dest)) {
        s.warn("the system reported success, but the name is still " + utf8(baseName(source)) +
               (underWine() ? " (Wine does not rename when only the letter case changes)" : ""));
        return kUnavailable;
    }
    const bool renamed = move && identityOf(dest) == before;
    // A move that the system ran without a word is reported once by the
    // library itself, with the whole size, after the move.
    const bool libraryReport =
        move && reports == 1 && reported == static_cast<uint64_t>(result) && (renamed || underWine());
    // Without progress reports the library's count is the destination's
    // size afterwards, which another program writing there changes: what
    // this call wrote is the source's size.
    const uint64_t written = reports == 0 || libraryReport ? total : static_cast<uint64_t>(result);
    const std::string size = sizeText(written);
    const bool worthARate = total >= kWorthARate;
    if (s.json) {
        Json j;
        j.beginObject().field("operation", move ? "move" : "copy").field("source", utf8(source));
        j.field("destination", utf8(dest)).field("type", folder ? "directory" : "file");
        if (!folder) j.field("bytes", static_cast<long long>(written));
        if (!folder && written != static_cast<uint64_t>(result))
            j.field("destinationBytes", static_cast<long long>(result));
        j.field("renamed", renamed);
        j.field("reports", reports).field("reportedBytes", static_cast<long long>(reported));
        j.field("cancelled", false).field("milliseconds", static_cast<long long>(seconds * 1000));
        s.out(j.endObject());
    } else if (renamed) {
        s.out("renamed " + std::string(folder ? "the folder " : "") + utf8(source) + " to " + utf8(dest) +
              (folder ? "" : ", " + size) + "\n");
    } else if (!worthARate) {
        s.out(format("%s %s to %s\n", move ? "moved" : "copied", size.c_str(), utf8(dest).c_str()));
    } else {
        s.out(format("%s %s to %s in %.2f s, %s/s; %s\n", move ? "moved" : "copied", size.c_str(), utf8(dest).c_str(),
                     seconds, humanBytes(static_cast<double>(written) / std::max(seconds, 1e-6)).c_str(),
                     libraryReport
                         ? "the size was reported once, after the move"
                         : counted(static_cast<uint64_t>(reports), "progress report", "progress reports").c_str()));
    }
    if (!folder && written != static_cast<uint64_t>(result))
        s.note("note: " + utf8(dest) + " holds " + sizeText(static_cast<uint64_t>(result)) + " now, not the " + size +
               " this " + (move ? "move" : "copy") + " wrote: another program wrote to it at the same time");
    if (!renamed && !folder) noteFilledHoles(s, source, dest, total, sourceAllocated);
    if (!renamed && worthARate && (reports == 0 || libraryReport)) {
        s.note(std::string("note: the system's copy engine reported no progress while it ran") +
               (underWine() ? " (Wine's never calls the progress routine)" : "") +
               (cancelRequested() ? "; Ctrl-C could not stop it" : ""));
        s.interruptReported = true;
    }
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
                  "--no-replace fails when DEST exists. After a stop the tool says what the system\n"
                  "left at DEST; exit code 130. A file never replaces a folder.",
                  runCp};

const Command kMv{"mv", "mv SOURCE DEST [--no-replace]", "move a file with progress (nMoveFileCallback)",
                  "Moves SOURCE to DEST (into DEST when it is a folder). Within one volume the system\n"
                  "renames, reports nothing on the way and the library reports the size once at the end;\n"
                  "the tool then says it renamed. To another volume the system copies, then deletes\n"
                  "SOURCE (files only); after Ctrl-C the tool says whether SOURCE is intact and what is\n"
                  "at DEST, or that the move had finished. --no-replace fails when DEST exists. A folder\n"
                  "never replaces a file, nor a file or a folder a folder.",
                  runMv};

}  // namespace tool
