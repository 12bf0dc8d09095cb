// The tool's two output streams, the one status line and Ctrl-C.
#pragma once

#include <string>

namespace tool {

enum class Stream { Out, Err };

// True when the stream reaches a terminal: a console, or a terminal to which
// the Wine wrapper passes what the tool writes; not a file or a pipe.
bool isConsole(Stream s);
// Columns of the console, 80 when unknown.
int consoleWidth(Stream s);
// Writes UTF-8 text: through WriteConsoleW on a console (so that any
// character shows), as UTF-8 bytes otherwise. After a failed write to a
// stream nothing more is written to it.
void write(Stream s, const std::string& utf8);
// The system's error code of the first write to standard output that
// failed (a full disk, a closed pipe), or of the failure that the Wine
// wrapper reported for it; 0 when every write went out.
unsigned long outputError();
// True for the codes of a reader that went away (a closed pipe).
bool readerGone(unsigned long code);

// The line redrawn in place on a console (a progress bar, a live count):
// drawn with "\r", blanked by clearStatus(). A Ctrl-C wipes it at once and
// puts "^C" on a line of its own; it is not drawn again after that.
void drawStatus(Stream s, std::string text);
void clearStatus();

// Ctrl-C and Ctrl-Break, from the moment the tool starts: the first one
// only asks the running command to stop (through its monitor, or before
// the native runs); a second one ends the process.
bool cancelRequested();

}  // namespace tool
