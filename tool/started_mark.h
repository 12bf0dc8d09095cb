// The Wine wrapper's start mark: how the tool tells the wrapper that it
// answers Ctrl-C itself.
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

}  // namespace tool
