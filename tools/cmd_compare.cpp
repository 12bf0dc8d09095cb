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

bool sizeOf(const std::wstring& path, uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

int runCmp(Session& s, Args& a) {
    if (!a.error().empty()) return s.usage(a.error(), "cmp");
    if (a.positional().size() != 2) return s.usage("FILE1 and FILE2 expected", "cmp");
    if (const int c = s.start()) return c;
    auto compare = s.native<bool(host::Object*, host::Object*, host::Object*)>("nCompareByteByByte");
    if (!compare) return kUnavailable;

    const std::wstring file1 = fullPath(a.positional()[0]), file2 = fullPath(a.positional()[1]);
    uint64_t size1 = 0, size2 = 0;
    const bool sized = sizeOf(file1, size1) && sizeOf(file2, size2);
    installCancelHandler();
    ProgressBar bar("comparing", size1, s.json ? Stream::Err : Stream::Out);
    long long questions = 0;
    bool cancelAnswered = false;
    host::Object* monitor = host::newProgressMonitor(s.vm, [&] {
        ++questions;
        bar.update(std::min(static_cast<uint64_t>(questions) * kChunk, size1));
        if (cancelRequested()) cancelAnswered = true;
        return cancelAnswered;
    });
    const bool same = (*compare)(s.string(file1), s.string(file2), monitor);
    const uint64_t compared = std::min(static_cast<uint64_t>(questions) * kChunk, size1);
    bar.finish(compared);
    if (s.failed()) return kJavaException;
    const char* verdict = cancelAnswered ? "cancelled" : same ? "same" : "different";
    if (s.json) {
        Json j;
        j.beginObject().field("file1", utf8(file1)).field("file2", utf8(file2)).field("same", same);
        j.field("result", verdict).field("chunks", questions);
        if (sized) j.field("size1", static_cast<long long>(size1)).field("size2", static_cast<long long>(size2));
        s.out(j.endObject());
    } else if (cancelAnswered) {
        s.out(format("cancelled after %lld chunks (Ctrl-C)\n", questions));
    } else if (same) {
        s.out(format("same: %s, both %s\n", utf8(baseName(file1)).c_str(), humanBytes(static_cast<double>(size1)).c_str()));
    } else {
        std::string why = sized && size1 != size2 ? format(" (sizes %llu and %llu bytes)", static_cast<unsigned long long>(size1),
                                                           static_cast<unsigned long long>(size2))
                                                  : format(" (in the first %s)", humanBytes(static_cast<double>(
                                                                                     std::max<uint64_t>(compared, kChunk))).c_str());
        s.out("different" + why + "\n");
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
