#include "console.h"

#include "started_mark.h"
#include "text.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tool {

namespace {

HANDLE handleOf(Stream s) { return GetStdHandle(s == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

std::atomic<int> interrupts{0};
std::atomic<unsigned long> failedWrite[2] = {{0}, {0}};

std::atomic<unsigned long>& failureOf(Stream s) { return failedWrite[s == Stream::Out ? 0 : 1]; }

// The status line: what is shown, guarded against the control handler's thread.
struct StatusState {
    std::mutex mutex;
    Stream stream = Stream::Err;
    size_t length = 0;
    bool shown = false;
};
StatusState status;

// With status.mutex held.
void wipeStatus() {
    if (!status.shown) return;
    // Two more columns: the "^C" that the terminal may have echoed after it.
    write(status.stream, "\r" + std::string(status.length + 2, ' ') + "\r");
    status.shown = false;
    status.length = 0;
}

BOOL WINAPI onControl(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    // The second interrupt falls through to the default handler, which ends the process.
    if (++interrupts != 1) return FALSE;
    std::lock_guard<std::mutex> lock(status.mutex);
    if (status.shown) {
        const Stream stream = status.stream;
        wipeStatus();
        write(stream, "^C\n");
    } else if (isConsole(Stream::Err)) {
        // The terminal echoed "^C" where the cursor was: what follows starts a line of its own.
        write(Stream::Err, "\n");
    }
    return TRUE;
}

// Installed before wmain runs, so that a Ctrl-C while the tool loads the
// DLL or starts the library is not lost.
struct HandlerFromTheStart {
    HandlerFromTheStart() {
        SetConsoleCtrlHandler(onControl, TRUE);
        // A Ctrl-C that the Wine wrapper saw before the handler was in place
        // is answered as if it came now (unless the handler has counted it).
        if (announceCtrlCAnswered() && interrupts.load() == 0) onControl(CTRL_C_EVENT);
        takeFinishMark();
        followWrapperEvents({[] { onControl(CTRL_C_EVENT); },
                             [](bool readerGone) {
                                 unsigned long none = 0;
                                 failureOf(Stream::Out)
                                     .compare_exchange_strong(none,
                                                              readerGone ? ERROR_NO_DATA : ERROR_HANDLE_DISK_FULL);
                             }});
    }
};
const HandlerFromTheStart handlerFromTheStart;

bool realConsole(HANDLE h) {
    DWORD mode = 0;
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

// The Wine wrapper passes what the tool writes to a terminal on through
// files (so that Wine's console does not break long lines at the width):
// WINE_RUN_TERMINAL names the streams that reach one ("stdout stderr"),
// WINE_RUN_COLUMNS its width.
std::string wrapperVariable(const wchar_t* name) {
    wchar_t value[64];
    const DWORD n = GetEnvironmentVariableW(name, value, 64);
    return n > 0 && n < 64 ? utf8(std::wstring(value, n)) : std::string();
}

bool wrapperTerminal(Stream s) {
    static const std::string streams = " " + wrapperVariable(L"WINE_RUN_TERMINAL") + " ";
    return streams.find(s == Stream::Out ? " stdout " : " stderr ") != std::string::npos;
}

}  // namespace

bool isConsole(Stream s) { return realConsole(handleOf(s)) || wrapperTerminal(s); }

int consoleWidth(Stream s) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(handleOf(s), &info)) {
        int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width >= 20) return width;
    }
    if (wrapperTerminal(s)) {
        const int width = std::atoi(wrapperVariable(L"WINE_RUN_COLUMNS").c_str());
        if (width >= 20) return width;
    }
    return 80;
}

void write(Stream s, const std::string& utf8Text) {
    if (utf8Text.empty() || failureOf(s) != 0) return;
    HANDLE h = handleOf(s);
    if (!h || h == INVALID_HANDLE_VALUE) {
        FILE* f = s == Stream::Out ? stdout : stderr;
        std::fwrite(utf8Text.data(), 1, utf8Text.size(), f);
        std::fflush(f);
        return;
    }
    DWORD written = 0;
    bool ok = false;
    size_t wanted = 0;
    if (realConsole(h)) {
        const std::wstring w = wide(utf8Text);
        wanted = w.size();
        ok = WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
    } else {
        wanted = utf8Text.size();
        ok = WriteFile(h, utf8Text.data(), static_cast<DWORD>(utf8Text.size()), &written, nullptr);
    }
    if (!ok || written != wanted) {
        const DWORD code = ok ? ERROR_HANDLE_DISK_FULL : GetLastError();
        failureOf(s) = code ? code : ERROR_WRITE_FAULT;
    }
}

unsigned long outputError() { return failureOf(Stream::Out); }

bool readerGone(unsigned long code) { return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE; }

void drawStatus(Stream s, std::string text) {
    std::lock_guard<std::mutex> lock(status.mutex);
    if (cancelRequested()) return;
    const size_t length = text.size();
    // Blanks over what a longer earlier line left (no terminal escapes).
    if (status.shown && status.stream == s && length < status.length) text += std::string(status.length - length, ' ');
    status.stream = s;
    status.length = length;
    status.shown = true;
    write(s, "\r" + text);
}

void clearStatus() {
    std::lock_guard<std::mutex> lock(status.mutex);
    wipeStatus();
}

bool cancelRequested() { return interrupts.load() > 0; }

}  // namespace tool
