#include "call_log.h"

#include "unicode_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace reliability {

namespace {

std::string logPath(const Scenario& s) {
    return std::string(VANTRELL_CALL_LOG_DIR) + "/" + s.native + "_" + s.name + ".log";
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::vector<std::string> recordedRun(host::Vm& vm, host::Library& dll, const Scenario& s, const std::wstring& scratch) {
    Caller caller(vm, dll);
    caller.logCalls = true;
    s.run(caller);
    std::vector<std::string> lines = caller.record.calls;
    lines.push_back("pending " + caller.record.pendingClass + ": " + caller.record.pendingMessage);
    const std::string root = jnicodec::toUtf8(scratch);
    for (std::string& line : lines) replaceAll(line, root, "<scratch>");
    return lines;
}

}  // namespace

void expectRecordedCalls(host::Vm& vm, host::Library& dll, const Scenario& scenario, const std::wstring& scratch) {
    Caller warmUp(vm, dll);
    scenario.run(warmUp);
    const std::vector<std::string> calls = recordedRun(vm, dll, scenario, scratch);
    for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
    vm.clearViolations();

    const std::string path = logPath(scenario);
    if (const char* record = std::getenv("VANTRELL_RECORD_CALL_LOGS"); record && *record == '1') {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : calls) out << line << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no recorded calls in " << path << " (VANTRELL_RECORD_CALL_LOGS=1 records them)";
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    for (size_t i = 0; i < std::max(calls.size(), recorded.size()); ++i) {
        const std::string now = i < calls.size() ? calls[i] : "(nothing)";
        const std::string then = i < recorded.size() ? recorded[i] : "(nothing)";
        if (now != then) {
            ADD_FAILURE() << "call " << i + 1 << " of " << path << " differs\n  recorded: " << then
                          << "\n  now:      " << now;
            return;
        }
    }
}

}  // namespace reliability
