/*
 * Keeps one entry per native function, read from natives_rows.inc the first time the table is
 * asked for and unchanged afterwards. The other functions work on those entries: one finds an
 * entry by its Java method name, two build the symbol it is exported under, and one compares
 * recorded type letters with its signature.
 */
#include "loader.h"

#include "method_signature.h"

#include <cstring>

namespace host {

std::atomic<int>& nativeCallsInProcess() {
    static std::atomic<int> calls{0};
    return calls;
}

const std::vector<NativeEntry>& nativesTable() {
    static const std::vector<NativeEntry> table = {
#define NATIVE_ROW(cls, method, signature, bytes, guarded) {cls, method, bytes, signature, guarded},
#include "natives_rows.inc"
#undef NATIVE_ROW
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
        // A slash becomes a plain underscore, so a real underscore needs its own escape: a/b_c
        // gives a_b_1c.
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

// Returns an empty string when everything fits, otherwise a text for the first mismatch only.
// Counts are compared before letters, which keeps parameters[i] in range; arguments are numbered
// from 1.
std::string typeMismatch(const NativeEntry& entry, char result, const std::string& parameters) {
    std::string expected;
    char expectedResult = 0;
    const std::string what = std::string(entry.method) + entry.signature + ": ";
    if (!jnicodec::signatureLetters(entry.signature, expected, expectedResult)) return what + "not a method signature";
    if (parameters.size() != expected.size())
        return what + "called with " + std::to_string(parameters.size()) + " arguments, not " +
               std::to_string(expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (parameters[i] != expected[i])
            return what + "argument " + std::to_string(i + 1) + " is " + expected[i] + ", not " + parameters[i];
    }
    if (result != expectedResult) return what + "the result is " + expectedResult + ", not " + result;
    return "";
}

}  // namespace host
