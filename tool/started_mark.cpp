/*
 * Exchanges start, Ctrl-C, lost output and exit code with the Wine wrapper through files whose
 * names come in environment variables. Each name is taken out of the environment as it is read.
 * Without the variables these functions do nothing, and the program runs as usual. takeFinishMark
 * has to run before announceFinished, which otherwise finds no name and writes nothing.
 */
#include "started_mark.h"

#include <windows.h>

#include <string>

namespace tool {

namespace {

// The variable's value, taken out of the environment (not handed on to what
// the program starts); empty when it is not set.
std::wstring takeVariable(const wchar_t* variable) {
    // The first call returns the size with the terminator, the second the length without it: for
    // "abc" 4, then 3. If they disagree, the value changed in between and is not used.
    std::wstring value(GetEnvironmentVariableW(variable, nullptr, 0), L'\0');
    if (value.empty() ||
        GetEnvironmentVariableW(variable, &value[0], static_cast<DWORD>(value.size())) + 1 != value.size())
        return {};
    value.pop_back();
    SetEnvironmentVariableW(variable, nullptr);
    return value;
}

// Taken while static objects are made (console.cpp's): made on first use.
std::wstring& finishMark() {
    static std::wstring mark;
    return mark;
}

// Shared with the follower thread. An empty path means that this event is not followed.
struct Followed {
    WrapperEvents events{};
    std::wstring ctrlC, outputLost;
};

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The first word of a small file: "closed" or "full".
std::string firstWord(const std::wstring& path) {
    // Shared for writing and deleting too, so the wrapper can still work on the file while it is
    // open here.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    char text[16] = {};
    DWORD n = 0;
    ReadFile(file, text, sizeof text - 1, &n, nullptr);
    CloseHandle(file);
    std::string word(text, n);
    return word.substr(0, word.find_first_of(" \r\n"));
}

DWORD WINAPI follow(void* argument) {
    const Followed& f = *static_cast<const Followed*>(argument);
    // An event without a path counts as done, so the loop ends once the others have come.
    bool ctrlC = f.ctrlC.empty(), output = f.outputLost.empty();
    while (!ctrlC || !output) {
        if (!ctrlC && exists(f.ctrlC)) {
            // Set before the callback, so that each event is passed on once though its file stays.
            // The callbacks run on this thread, beside the program's own work.
            ctrlC = true;
            f.events.ctrlC();
        }
        if (!output && exists(f.outputLost)) {
            output = true;
            // Anything but "full", an empty or unreadable file included, counts as a reader that
            // went away.
            f.events.outputLost(firstWord(f.outputLost) != "full");
        }
        Sleep(20);
    }
    return 0;
}

}  // namespace

bool announceCtrlCAnswered() {
    const std::wstring path = takeVariable(L"WINE_RUN_STARTED_MARK");
    if (path.empty()) return false;
    // CREATE_NEW makes test and creation one step, so just one side can win.
    HANDLE mark = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark != INVALID_HANDLE_VALUE) {
        CloseHandle(mark);
        return false;
    }
    // Another failure, such as a bad path, is no sign of Ctrl-C and gives false.
    return GetLastError() == ERROR_FILE_EXISTS && DeleteFileW(path.c_str());
}

void takeFinishMark() { finishMark() = takeVariable(L"WINE_RUN_FINISHED"); }

// Hands the code back whether or not it could be written, so it can wrap a return value.
int announceFinished(int exitCode) {
    if (finishMark().empty()) return exitCode;
    HANDLE file =
        CreateFileW(finishMark().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return exitCode;
    const std::string code = std::to_string(exitCode) + "\n";
    DWORD written = 0;
    WriteFile(file, code.data(), static_cast<DWORD>(code.size()), &written, nullptr);
    CloseHandle(file);
    return exitCode;
}

void followWrapperEvents(const WrapperEvents& events) {
    // As long as the process, as its thread.
    static Followed followed;
    // Filled before the thread starts, and to be left alone afterwards: the thread reads it
    // without a lock.
    followed = {events, takeVariable(L"WINE_RUN_CTRL_C"), takeVariable(L"WINE_RUN_OUTPUT_LOST")};
    if (followed.ctrlC.empty() && followed.outputLost.empty()) return;
    HANDLE thread = CreateThread(nullptr, 0, follow, &followed, 0, nullptr);
    if (thread) CloseHandle(thread);
}

}  // namespace tool
