// The Wine wrapper's start mark, and how the wrapper passes Ctrl-C on to a
// program that announces its start.
#pragma once

namespace tool {

// Until a program has a Ctrl-C handler, Wine answers Ctrl-C by ending it
// with 0, which looks like a finished command, or loses it. The wrapper
// names a file in WINE_RUN_STARTED_MARK, and both sides create it
// exclusively: made here, it tells the wrapper that Ctrl-C is the program's
// to answer from now on; taken already, the wrapper saw a Ctrl-C first.
// Called right after the handler is installed; true in that second case:
// the program is then to stop before it does anything (the wrapper ends it
// too, and the mark is removed).
bool announceCtrlCAnswered();

// Wine ends a program with 0 when its wineserver ends, as if it had
// finished, and Wine 10 now and then reports 0 for a program that ended
// otherwise. The wrapper names a file in WINE_RUN_FINISHED, in which the
// program writes its exit code as it ends by itself: the wrapper takes that
// code, and a 0 without the file was Wine's. takeFinishMark takes the name
// at the start; announceFinished writes the code and returns it.
void takeFinishMark();
int announceFinished(int exitCode);

// A program that announces its start runs in a session of its own, where no
// signal of the terminal reaches it: Wine answers SIGINT by starting a
// thread from within the signal handler, which allocates memory and, when
// the signal lands in another allocation (as it does while a process
// starts), corrupts the heap. The wrapper creates the file that
// WINE_RUN_CTRL_C names at Ctrl-C instead, and the one that
// WINE_RUN_OUTPUT_LOST names when standard output can take no more: it
// holds "closed" (the reader went away) or "full". This follows both on a
// thread of its own and calls `ctrlC` once, `outputLost` once.
struct WrapperEvents {
    void (*ctrlC)();
    void (*outputLost)(bool readerGone);
};
void followWrapperEvents(const WrapperEvents& events);

}  // namespace tool
