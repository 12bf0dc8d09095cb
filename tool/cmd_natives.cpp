// natives: which of the table's natives the DLL exports, and start-up.
#include "commands.h"
#include "text.h"

namespace tool {

namespace {

int runNatives(Session& s, Args& a) {
    if (const std::string e = a.check({}); !e.empty()) return s.usage(e);
    size_t resolved = 0;
    Json j;
    j.beginObject().key("natives").beginArray();
    std::string text = format("vantrell.dll loaded (%s)\n", sizeof(void*) == 4 ? "32-bit" : "64-bit");
    for (const host::NativeEntry& e : host::nativesTable()) {
        const bool found = s.dll.findNative(e) != nullptr;
        resolved += found;
        j.beginObject().field("method", e.method).field("class", dotted(e.jniClass));
        j.field("exportName", host::jniDecoratedName(e)).field("resolves", found).endObject();
        text +=
            format("  %-32s %-40s %s\n", e.method, host::jniDecoratedName(e).c_str(), found ? "resolves" : "MISSING");
    }
    j.endArray();
    const size_t all = host::nativesTable().size();
    bool ready = false;
    if (resolved == all || s.dll.findNative(host::nativesTable().front())) {
        auto init = s.native<void()>("nInitStatic");
        if (init) {
            (*init)();
            ready = !s.failed();
        }
    }
    text += format("%zu of %zu natives resolve; nInitStatic: %s\n", resolved, all, ready ? "ready" : "failed");
    if (s.json)
        s.out(j.field("resolved", static_cast<long long>(resolved)).field("ready", ready).endObject());
    else
        s.out(text);
    return resolved == all && ready ? kOk : kUnavailable;
}

}  // namespace

const Command kNatives{"natives", "natives", "check that the DLL exports every native and starts",
                       "Lists every native of the library with its 32-bit export name and whether the DLL\n"
                       "exports it, then runs nInitStatic.",
                       runNatives};

}  // namespace tool
