#include "console.h"

#include "text.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace tool {

namespace {

HANDLE handleOf(Stream s) { return GetStdHandle(s == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

std::atomic<int> interrupts{0};

BOOL WINAPI onControl(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    // The second interrupt falls through to the default handler, which ends the process.
    if (++interrupts != 1) return FALSE;
    // The terminal echoed "^C" where the cursor was: what follows starts a line of its own.
    if (isConsole(Stream::Err)) write(Stream::Err, "\n");
    return TRUE;
}

}  // namespace

bool isConsole(Stream s) {
    HANDLE h = handleOf(s);
    DWORD mode;
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

int consoleWidth(Stream s) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(handleOf(s), &info)) {
        int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width >= 20) return width;
    }
    return 80;
}

void write(Stream s, const std::string& utf8Text) {
    if (utf8Text.empty()) return;
    HANDLE h = handleOf(s);
    if (isConsole(s)) {
        std::wstring w = wide(utf8Text);
        DWORD written;
        WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
        return;
    }
    DWORD written;
    if (!WriteFile(h, utf8Text.data(), static_cast<DWORD>(utf8Text.size()), &written, nullptr)) {
        FILE* f = s == Stream::Out ? stdout : stderr;
        std::fwrite(utf8Text.data(), 1, utf8Text.size(), f);
        std::fflush(f);
    }
}

void installCancelHandler() { SetConsoleCtrlHandler(onControl, TRUE); }
bool cancelRequested() { return interrupts.load() > 0; }
void resetCancel() { interrupts = 0; }

}  // namespace tool
