// The tool's two output streams and Ctrl-C.
#pragma once

#include <string>

namespace tool {

enum class Stream { Out, Err };

// True when the stream is a console (a terminal), not a file or a pipe.
bool isConsole(Stream s);
// Columns of the console, 80 when unknown.
int consoleWidth(Stream s);
// Writes UTF-8 text: through WriteConsoleW on a console (so that any
// character shows), as UTF-8 bytes otherwise.
void write(Stream s, const std::string& utf8);

// Ctrl-C and Ctrl-Break: the first one only asks the running command to
// stop (through its monitor); a second one ends the process.
void installCancelHandler();
bool cancelRequested();
void resetCancel();

}  // namespace tool
