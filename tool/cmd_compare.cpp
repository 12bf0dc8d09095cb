// cmp: nCompareByteByByte with a monitor whose isCanceled() feeds the
// progress bar and answers true after Ctrl-C.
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

// The library reads both files in chunks of this size and asks the monitor
// once per chunk: the bar counts those questions.
constexpr uint64_t kChunk = 0x10000;

// Why the C library could not open the file for reading, as far as the
// system tells; the library's own message names only which file failed.
std::string whyCannotOpen(const std::wstring& path) {
    HANDLE h = CreateFileW(systemForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return systemText(GetLastError());
    CloseHandle(h);
    return {};
}

int runCmp(Session& s, Args& a) {
    if (const std::string e = a.check({"FILE1", "FILE2"}); !e.empty()) return s.usage(e);
    const std::wstring file1 = fullPath(a.positional()[0]), file2 = fullPath(a.positional()[1]);
    for (const std::wstring& f : {file1, file2}) {
        if (const std::string why = refusalOf(f, false); !why.empty()) return s.refuse(why);
        if (isFolder(f)) return s.usage(utf8(f) + " is a folder; cmp compares two files");
    }
    if (const int c = s.start()) return c;
    auto compare = s.native<bool(host::Object*, host::Object*, host::Object*)>("nCompareByteByByte");
    if (!compare) return kUnavailable;

    uint64_t size1 = 0, size2 = 0;
    const bool sized = sizeOf(file1, size1) && sizeOf(file2, size2);
    // Progress goes to stderr: on a terminal it shows also when stdout is redirected.
    ProgressBar bar("comparing", size1, Stream::Err);
    long long questions = 0;
    bool cancelAnswered = false;
    // The monitor is asked after each pass has compared its chunk. A file
    // without a size (a device) is compared as far as it reads.
    auto comparedBytes = [&] {
        const uint64_t passes = static_cast<uint64_t>(questions) * kChunk;
        return size1 > 0 ? std::min(passes, size1) : passes;
    };
    host::Object* monitor = host::newProgressMonitor(s.vm, [&] {
        ++questions;
        bar.update(comparedBytes());
        if (cancelRequested()) cancelAnswered = true;
        return cancelAnswered;
    });
    const bool same = (*compare)(s.string(file1), s.string(file2), monitor);
    const uint64_t compared = comparedBytes();
    bar.finish();
    if (s.vm.pendingException()) {
        const std::string message = s.vm.pendingMessage();
        const std::wstring& culprit = message.find('2') != std::string::npos ? file2 : file1;
        s.failed(culprit, message.rfind("Cannot open", 0) == 0 ? whyCannotOpen(culprit) : "");
        return kJavaException;
    }
    const char* verdict = cancelAnswered ? "cancelled" : same ? "same" : "different";
    if (s.json) {
        Json j;
        j.beginObject().field("file1", utf8(file1)).field("file2", utf8(file2)).field("same", same);
        j.field("result", verdict).field("chunks", questions);
        if (cancelAnswered) j.field("comparedBytes", static_cast<long long>(compared));
        if (sized) j.field("size1", static_cast<long long>(size1)).field("size2", static_cast<long long>(size2));
        s.out(j.endObject());
    } else if (cancelAnswered) {
        s.out("cancelled with Ctrl-C after comparing " + sizeText(compared) +
              (size1 > 0 ? " of " + sizeText(size1) : std::string()) + ": the same so far\n");
    } else if (same) {
        s.out("same: " + printable(utf8(baseName(file1))) + " and " + printable(utf8(baseName(file2))) + ", both " +
              sizeText(size1) + "\n");
    } else if (sized && size1 != size2) {
        s.out("different: sizes " + sizeText(size1) + " and " + sizeText(size2) + "\n");
    } else {
        // The library answers same or not: where the files differ it does not say.
        s.out("different: " + (sized ? "both " + sizeText(size1) + ", " : std::string()) +
              "the contents differ (the library does not say at which byte)\n");
    }
    return cancelAnswered ? kCancelled : same ? kOk : kNo;
}

}  // namespace

const Command kCmp{"cmp", "cmp FILE1 FILE2", "compare two files byte by byte (nCompareByteByByte)",
                   "Answers whether FILE1 and FILE2 hold the same bytes. The library asks the monitor once\n"
                   "per 64 KiB chunk: the bar counts those chunks, and Ctrl-C makes the monitor answer\n"
                   "cancel. Exit code 0 same, 1 different, 130 cancelled.",
                   runCmp};

}  // namespace tool
