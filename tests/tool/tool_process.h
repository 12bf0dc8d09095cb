// vantrell.exe run as a child process with its output captured.
#pragma once

#include <string>
#include <vector>

namespace tool_test {

struct ToolResult {
    int exitCode = -1;
    std::string out, err;  // UTF-8 as the tool wrote it
};

class ToolProcess {
public:
    // Starts vantrell.exe (beside the test program) with the arguments; its
    // standard output goes to `stdoutFile` when one is named.
    explicit ToolProcess(const std::vector<std::wstring>& args, const std::wstring& stdoutFile = {});
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Waits until stdout holds `text`; false after the timeout.
    bool waitForOutput(const std::string& text, unsigned timeoutMs);
    // Waits for the end (killing the child after the timeout) and returns
    // everything it wrote.
    ToolResult finish(unsigned timeoutMs = 60000);

private:
    struct State;
    State* state_;
};

// Runs the tool to its end.
ToolResult runTool(const std::vector<std::wstring>& args);
// Runs the tool to its end with its standard output written to `file`.
ToolResult runToolInto(const std::wstring& file, const std::vector<std::wstring>& args);

}  // namespace tool_test
