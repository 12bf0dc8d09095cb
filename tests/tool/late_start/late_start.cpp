// A program that answers Ctrl-C only after a while and then announces it as
// the tool does: a fixed stand-in for the moments in which Wine still starts
// a process, which are too short to hit on purpose.
//   late_start.exe SECONDS [BUSY]
//       waits SECONDS, installs its handler and announces it, works BUSY
//       seconds more (default 0.2) whatever Ctrl-C says, then prints
//       "finished" (0) or "stopped" (130)
#include "started_mark.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>

namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI onControl(DWORD type) {
    if (type != CTRL_C_EVENT) return FALSE;
    interrupted = true;
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Until here Wine answers Ctrl-C itself.
    Sleep(argc > 1 ? static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10) * 1000) : 0);
    SetConsoleCtrlHandler(onControl, TRUE);
    if (tool::announceCtrlCAnswered()) interrupted = true;
    tool::takeFinishMark();
    tool::followWrapperEvents({[] { interrupted = true; }, [](bool) {}});
    Sleep(argc > 2 ? static_cast<DWORD>(std::wcstod(argv[2], nullptr) * 1000) : 200);
    std::puts(interrupted ? "stopped" : "finished");
    return tool::announceFinished(interrupted ? 130 : 0);
}
