// watch: change notifications on one or more folders, printed until Ctrl-C.
#include "commands.h"
#include "console.h"
#include "paths.h"
#include "records.h"
#include "text.h"

#include <limits>

namespace tool {

namespace {

// Cannot be mistaken for a folder's index, which is at most 63.
constexpr jint kWaitTimeout = 258;
constexpr jint kDefaultFilter = 0x1f;   // file and folder names, attributes, size, last write
// Bit 0x80 is not among them, so a range check alone is not enough.
constexpr jint kAllFilterBits = 0x17f;  // ... and last access, creation, security
// The longest single wait, and so about how long Ctrl-C or the deadline can go unnoticed.
constexpr jint kPollMillis = 200;

// Opens one watch per folder, then waits on all of them in short turns until Ctrl-C, an output
// error, --count, --timeout or a failure ends the loop.
int runWatch(Session& s, Args& a) {
    const bool subtree = a.flag(L"--subtree");
    const long long filter = a.number(L"--filter", 1, kAllFilterBits, true).value_or(kDefaultFilter);
    // Catches gaps inside the range: 0x80 is below 0x17f and passes a.number, but it is not an
    // accepted bit.
    if (filter & ~kAllFilterBits)
        a.fail(format("--filter takes the bits 0x%x, not 0x%llx", static_cast<unsigned>(kAllFilterBits), filter));
    // 0 stands for no limit here and for --timeout; it cannot be typed, since both options start
    // at 1.
    const long long count = a.number(L"--count", 1, std::numeric_limits<long long>::max()).value_or(0);
    const long long timeout = a.number(L"--timeout", 1, 24LL * 3600 * 365).value_or(0);
    if (const std::string e = a.check({"DIR..."}); !e.empty()) return s.usage(e);
    // WaitForMultipleObjects takes at most 64 handles in one call.
    if (a.positional().size() > 64) return s.usage(format("at most 64 folders, not %zu", a.positional().size()));

    // No start-up needed: these natives work without nInitStatic.
    auto first = s.native<jlong(host::Object*, bool, jint)>("nFindFirstChangeNotification");
    auto next = s.native<bool(jlong)>("nFindNextChangeNotification");
    auto close = s.native<bool(jlong)>("nFindCloseChangeNotification");
    auto wait = s.native<jint(host::Object*, bool, jint)>("nWaitForMultipleObjects");
    // All four are needed before the first watch is opened: without close, an open watch could not
    // be given back.
    if (!first || !next || !close || !wait) return kUnavailable;

    // Both lists grow in the same order, so the index that the wait returns selects the handle and
    // its folder.
    std::vector<std::wstring> folders;
    std::vector<jlong> handles;
    int code = kOk;
    long long seen = 0;
    bool timedOut = false;
    // Every path is tested before any watch is opened, so this return leaves no handle behind.
    for (const std::wstring& typed : a.positional())
        if (exists(fullPath(typed)) && !isFolder(fullPath(typed)))
            return s.usage(utf8(fullPath(typed)) + " is a file; watch watches folders (give the folder that holds it)");
    // From here on errors set code and break instead of returning, so that the watches already
    // opened reach the close loop.
    for (const std::wstring& typed : a.positional()) {
        folders.push_back(fullPath(typed));
        if (const std::string why = refusalOf(folders.back(), false); !why.empty()) {
            code = s.refuse(why);
            break;
        }
        const jlong h = (*first)(s.string(folders.back()), subtree, static_cast<jint>(filter));
        if (s.failed(folders.back())) {
            code = kJavaException;
            break;
        }
        handles.push_back(h);
    }
    // The "watching" line comes after every watch is open, so a program that reads it can start
    // making changes.
    if (code == kOk) {
        if (s.json) {
            Json j;
            j.beginObject().key("watching").beginArray();
            for (const auto& f : folders) j.value(utf8(f));
            s.out(j.endArray().field("subtree", subtree).endObject());
        } else {
            std::string text = "watching";
            for (const auto& f : folders) text += " " + printable(utf8(f));
            s.out(text + (subtree ? " (with subfolders)" : "") + "; Ctrl-C stops\n");
        }
        if (subtree && underWine())
            s.note("note: Wine reports changes in the watched folders themselves only, none below them");
        host::Object* array = s.vm.newLongArray(handles);
        // GetTickCount64 counts from system start, so setting the clock does not move the
        // deadline.
        const ULONGLONG deadline = timeout > 0 ? GetTickCount64() + static_cast<ULONGLONG>(timeout) * 1000 : 0;
        while (!cancelRequested() && !outputError() && (count == 0 || seen < count)) {
            if (deadline != 0 && GetTickCount64() >= deadline) {
                timedOut = true;
                break;
            }
            // false asks for any one of the handles rather than all of them together.
            const jint result = (*wait)(array, false, kPollMillis);
            if (s.failed(folders.front())) {
                code = kJavaException;
                break;
            }
            // Back to the loop's head, where Ctrl-C, output errors and the deadline are tested.
            if (result == kWaitTimeout) continue;
            // The result is used as an index below, so anything outside the list has to stop here.
            if (result < 0 || static_cast<size_t>(result) >= handles.size()) {
                s.warn(format("unexpected wait result %ld", static_cast<long>(result)));
                code = kNo;
                break;
            }
            // Counts signals, not files: several changes close together may arrive as one.
            ++seen;
            // The time at which the tool saw the signal, not the time of the change itself.
            const std::string when = isoTime(javaNow());
            if (s.json) {
                Json j;
                s.out(j.beginObject().field("time", when).field("folder", utf8(folders[result])).endObject());
            } else {
                s.out(when + "  changed  " + printable(utf8(folders[result])) + "\n");
            }
            // Re-arms the watch. Without this the handle would stay signalled and the next wait
            // would return at once for the same change.
            if (!(*next)(handles[result]) && s.failed(folders[result])) {
                code = kJavaException;
                break;
            }
        }
    }
    // Runs for every way out of the two loops above, also when only some of the folders were
    // opened.
    for (jlong h : handles) (*close)(h);
    const std::string changes = counted(static_cast<uint64_t>(seen), "change", "changes");
    // An earlier error keeps its own exit code. Ctrl-C is tested before the timeout and wins when
    // both have happened.
    if (code == kOk && cancelRequested()) {
        s.note("stopped with Ctrl-C after " + changes);
        return kCancelled;
    }
    // Running out of time is a normal end, so the exit code stays kOk.
    if (code == kOk && timedOut) {
        if (s.json) {
            Json j;
            s.out(j.beginObject().field("timeout", timeout).field("changes", seen).endObject());
        } else {
            s.note(format("the watch ended after --timeout %lld s, with ", timeout) + changes);
        }
    }
    return code;
}

}  // namespace

const Command kWatch{"watch", "watch DIR... [--subtree] [--filter BITS] [--count N] [--timeout SECONDS]",
                     "print which folder changed, until Ctrl-C (change notifications)",
                     "Watches each DIR (at most 64) with nFindFirstChangeNotification and waits on all of\n"
                     "them with nWaitForMultipleObjects; each signal prints the time and the folder and\n"
                     "re-arms its watch. --filter takes the FILE_NOTIFY_CHANGE_ bits (default 0x1f).\n"
                     "--count and --timeout end the watch after N changes or SECONDS. With --json each\n"
                     "change is one JSON line.",
                     runWatch};

}  // namespace tool
