// watch: change notifications on one or more folders, printed until Ctrl-C.
#include "commands.h"
#include "console.h"
#include "paths.h"
#include "records.h"
#include "text.h"

namespace tool {

namespace {

constexpr jint kWaitTimeout = 258;
constexpr jint kDefaultFilter = 0x1f;  // file and folder names, attributes, size, last write
constexpr jint kPollMillis = 200;

int runWatch(Session& s, Args& a) {
    const bool subtree = a.flag(L"--subtree");
    long long filter = kDefaultFilter, count = 0, timeout = 0;
    if (auto v = a.value(L"--filter"); v && !parseInteger(*v, filter)) return s.usage("--filter wants a number", "watch");
    if (auto v = a.value(L"--count"); v && !parseInteger(*v, count)) return s.usage("--count wants a number", "watch");
    if (auto v = a.value(L"--timeout"); v && !parseInteger(*v, timeout))
        return s.usage("--timeout wants seconds", "watch");
    if (!a.error().empty()) return s.usage(a.error(), "watch");
    if (a.positional().empty()) return s.usage("DIR expected", "watch");
    if (a.positional().size() > 64) return s.usage("at most 64 folders", "watch");

    // No start-up needed: these natives work without nInitStatic.
    auto first = s.native<jlong(host::Object*, bool, jint)>("nFindFirstChangeNotification");
    auto next = s.native<bool(jlong)>("nFindNextChangeNotification");
    auto close = s.native<bool(jlong)>("nFindCloseChangeNotification");
    auto wait = s.native<jint(host::Object*, bool, jint)>("nWaitForMultipleObjects");
    if (!first || !next || !close || !wait) return kUnavailable;

    std::vector<std::wstring> folders;
    std::vector<jlong> handles;
    int code = kOk;
    for (const std::wstring& typed : a.positional()) {
        folders.push_back(fullPath(typed));
        const jlong h = (*first)(s.string(folders.back()), subtree, static_cast<jint>(filter));
        if (s.failed()) {
            s.note("vantrell: cannot watch " + utf8(folders.back()));
            code = kJavaException;
            break;
        }
        handles.push_back(h);
    }
    if (code == kOk) {
        if (s.json) {
            Json j;
            j.beginObject().key("watching").beginArray();
            for (const auto& f : folders) j.value(utf8(f));
            s.out(j.endArray().field("subtree", subtree).endObject());
        } else {
            std::string text = "watching";
            for (const auto& f : folders) text += " " + utf8(f);
            s.out(text + (subtree ? " (with subfolders)" : "") + "; Ctrl-C stops\n");
        }
        installCancelHandler();
        host::Object* array = s.vm.newLongArray(handles);
        const double deadline = timeout > 0 ? static_cast<double>(GetTickCount64()) + static_cast<double>(timeout) * 1000.0 : 0;
        long long seen = 0;
        while (!cancelRequested() && (count == 0 || seen < count) &&
               (deadline == 0 || static_cast<double>(GetTickCount64()) < deadline)) {
            const jint result = (*wait)(array, false, kPollMillis);
            if (s.failed()) {
                code = kJavaException;
                break;
            }
            if (result == kWaitTimeout) continue;
            if (result < 0 || static_cast<size_t>(result) >= handles.size()) {
                s.note(format("vantrell: unexpected wait result %ld", static_cast<long>(result)));
                code = kNo;
                break;
            }
            ++seen;
            const std::string when = isoTime(javaNow());
            if (s.json) {
                Json j;
                s.out(j.beginObject().field("time", when).field("folder", utf8(folders[result])).endObject());
            } else {
                s.out(when + "  changed  " + utf8(folders[result]) + "\n");
            }
            if (!(*next)(handles[result]) && s.failed()) {
                code = kJavaException;
                break;
            }
        }
    }
    for (jlong h : handles) (*close)(h);
    return code;
}

}  // namespace

const Command kWatch{"watch", "watch DIR... [--subtree] [--filter BITS] [--count N] [--timeout SECONDS]",
                     "print which folder changed, until Ctrl-C (change notifications)",
                     "Watches each DIR (at most 64) with nFindFirstChangeNotification and waits on all of\n"
                     "them with nWaitForMultipleObjects; each signal prints the time and the folder and\n"
                     "re-arms its watch. --filter takes the FILE_NOTIFY_CHANGE_ bits (default 0x1f as 31).\n"
                     "--count and --timeout end the watch after N changes or SECONDS. With --json each\n"
                     "change is one JSON line.",
                     runWatch};

}  // namespace tool
