#include "loader.h"

#include <cstring>

namespace host {

std::atomic<int>& nativeCallsInProcess() {
    static std::atomic<int> calls{0};
    return calls;
}

const std::vector<NativeEntry>& nativesTable() {
    static const std::vector<NativeEntry> table = {
#define NATIVE(cls, method, bytes) {cls, method, bytes},
#include "natives_table.inc"
#undef NATIVE
    };
    return table;
}

const NativeEntry* findNativeEntry(const std::string& method) {
    for (const NativeEntry& e : nativesTable())
        if (method == e.method) return &e;
    return nullptr;
}

namespace {
std::string mangle(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '/')
            out += '_';
        else if (*p == '_')
            out += "_1";
        else
            out += *p;
    }
    return out;
}
}  // namespace

std::string jniShortName(const char* jniClass, const char* method) {
    return "Java_" + mangle(jniClass) + "_" + mangle(method);
}

std::string jniDecoratedName(const NativeEntry& entry) {
    return "_" + jniShortName(entry.jniClass, entry.method) + "@" + std::to_string(entry.argumentBytes);
}

}  // namespace host
