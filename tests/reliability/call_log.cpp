#include "call_log.h"

#include "unicode_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace reliability {

namespace {

std::string logPath(const Scenario& s, const char* extension) {
    return std::string(VANTRELL_CALL_LOG_DIR) + "/" + s.native + "_" + s.name + extension;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

struct Run {
    std::vector<std::string> lines;  // the calls, then what was left pending
    uint64_t fallibleCalls = 0;
    std::string faulted;
};

Run recordedRun(host::Vm& vm, host::Library& dll, const Scenario& s, const std::wstring& scratch, int failAt) {
    Caller caller(vm, dll);
    caller.logCalls = true;
    caller.failAt = failAt;
    s.run(caller);
    Run run{caller.record.calls, caller.record.fallibleCalls, caller.record.faulted};
    run.lines.push_back("pending " + caller.record.pendingClass + ": " + caller.record.pendingMessage);
    const std::string root = jnicodec::toUtf8(scratch);
    for (std::string& line : run.lines) replaceAll(line, root, "<scratch>");
    for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
    vm.clearViolations();
    vm.faults.failCallAt = 0;
    return run;
}

// One line per failure point: the function the fault hit, the number of
// calls and a digest (FNV-1a) of the run's log.
std::string digest(int point, const Run& run) {
    uint64_t hash = 14695981039346656037ULL;
    for (const std::string& line : run.lines) {
        for (const char c : line + '\n') hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    char text[160];
    std::snprintf(text, sizeof text, "point %d %s calls %zu log %016llx", point, run.faulted.c_str(),
                  run.lines.size() - 1, static_cast<unsigned long long>(hash));
    return text;
}

// Writes `lines` to `path` when recording, else compares them with it.
void expectRecorded(const std::string& path, const std::vector<std::string>& lines) {
    if (const char* record = std::getenv("VANTRELL_RECORD_CALL_LOGS"); record && *record == '1') {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines) out << line << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no recorded calls in " << path << " (VANTRELL_RECORD_CALL_LOGS=1 records them)";
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    for (size_t i = 0; i < std::max(lines.size(), recorded.size()); ++i) {
        const std::string now = i < lines.size() ? lines[i] : "(nothing)";
        const std::string then = i < recorded.size() ? recorded[i] : "(nothing)";
        if (now != then) {
            ADD_FAILURE() << "line " << i + 1 << " of " << path << " differs\n  recorded: " << then
                          << "\n  now:      " << now;
            return;
        }
    }
}

}  // namespace

void expectRecordedCalls(host::Vm& vm, host::Library& dll, const Scenario& scenario, const std::wstring& scratch) {
    recordedRun(vm, dll, scenario, scratch, 0);
    const Run run = recordedRun(vm, dll, scenario, scratch, 0);
    expectRecorded(logPath(scenario, ".log"), run.lines);

    std::vector<std::string> points;
    for (uint64_t point = 1; point <= run.fallibleCalls; ++point)
        points.push_back(digest(int(point), recordedRun(vm, dll, scenario, scratch, int(point))));
    expectRecorded(logPath(scenario, ".faults"), points);
}

}  // namespace reliability
