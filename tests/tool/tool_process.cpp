#include "tool_process.h"

#include "loader.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace tool_test {

namespace {

std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    // Backslashes are doubled only before a quote (and the closing one).
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

struct ToolProcess::State {
    PROCESS_INFORMATION process{};
    HANDLE outRead = nullptr, errRead = nullptr;
    std::thread outReader, errReader;
    std::mutex mutex;
    std::string out, err;

    std::atomic<bool> exited{false};

    // Polls instead of reading until the end of the pipe: a process that
    // the child starts (Wine's explorer.exe, for the desktop) may inherit
    // the pipe and keep it open long after the child has gone.
    void drain(HANDLE pipe, std::string& into) {
        char buffer[4096];
        for (;;) {
            // Read before peeking: all the child wrote before it exited is
            // in the pipe by then, so a last empty peek means nothing is left.
            const bool childGone = exited;
            DWORD available = 0, n = 0;
            if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
                // No writer is left: what remains can be read without blocking.
                while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
                    std::lock_guard<std::mutex> lock(mutex);
                    into.append(buffer, n);
                }
                return;
            }
            if (available > 0) {
                if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &n, nullptr)) return;
                std::lock_guard<std::mutex> lock(mutex);
                into.append(buffer, n);
                continue;
            }
            if (childGone) return;
            Sleep(5);
        }
    }
};

ToolProcess::ToolProcess(const std::vector<std::wstring>& args, const std::wstring& stdoutFile) : state_(new State) {
    std::wstring commandLine = quoted(host::Library::besideExecutable(L"vantrell.exe"));
    for (const auto& a : args) commandLine += L" " + quoted(a);

    // The child inherits its two pipes and nothing else of this process: a
    // process that it starts in turn (Wine's explorer.exe for the desktop
    // lives until the wineserver ends) must not hold this process's own
    // output open for the test runner.
    for (DWORD std : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
        SetHandleInformation(GetStdHandle(std), HANDLE_FLAG_INHERIT, 0);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outWrite, errWrite;
    CreatePipe(&state_->outRead, &outWrite, &inherit, 0);
    CreatePipe(&state_->errRead, &errWrite, &inherit, 0);
    SetHandleInformation(state_->outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(state_->errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    HANDLE file = stdoutFile.empty()
                      ? INVALID_HANDLE_VALUE
                      : CreateFileW(stdoutFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    OPEN_EXISTING, 0, nullptr);
    startup.hStdOutput = file != INVALID_HANDLE_VALUE ? file : outWrite;
    startup.hStdError = errWrite;
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &state_->process))
        state_->process = PROCESS_INFORMATION{};
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    state_->outReader = std::thread([s = state_] { s->drain(s->outRead, s->out); });
    state_->errReader = std::thread([s = state_] { s->drain(s->errRead, s->err); });
}

ToolProcess::~ToolProcess() {
    finish(0);
    delete state_;
}

bool ToolProcess::waitForOutput(const std::string& text, unsigned timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            if (state_->out.find(text) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

ToolResult ToolProcess::finish(unsigned timeoutMs) {
    ToolResult result;
    if (state_->process.hProcess) {
        if (WaitForSingleObject(state_->process.hProcess, timeoutMs) != WAIT_OBJECT_0)
            TerminateProcess(state_->process.hProcess, 999);
        WaitForSingleObject(state_->process.hProcess, INFINITE);
        state_->exited = true;
        DWORD code = 0;
        GetExitCodeProcess(state_->process.hProcess, &code);
        result.exitCode = static_cast<int>(code);
        CloseHandle(state_->process.hProcess);
        CloseHandle(state_->process.hThread);
        state_->process = PROCESS_INFORMATION{};
    }
    if (state_->outReader.joinable()) state_->outReader.join();
    if (state_->errReader.joinable()) state_->errReader.join();
    if (state_->outRead) CloseHandle(state_->outRead);
    if (state_->errRead) CloseHandle(state_->errRead);
    state_->outRead = state_->errRead = nullptr;
    std::lock_guard<std::mutex> lock(state_->mutex);
    result.out = state_->out;
    result.err = state_->err;
    return result;
}

ToolResult runTool(const std::vector<std::wstring>& args) { return ToolProcess(args).finish(); }

ToolResult runToolInto(const std::wstring& file, const std::vector<std::wstring>& args) {
    return ToolProcess(args, file).finish();
}

}  // namespace tool_test
