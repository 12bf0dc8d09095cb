// The tool's commands. Each lives in a cmd_*.cpp of its own (or of its
// group) and is listed in main.cpp.
#pragma once

#include "args.h"
#include "session.h"

namespace tool {

struct Command {
    const char* name;
    const char* synopsis;  // "stat PATH [--ex]"
    const char* summary;   // one line for the command list
    const char* help;      // the rest of --help
    int (*run)(Session&, Args&);
};

extern const Command kStat, kLs, kTouch, kAttrib, kReadlink, kLn, kCp, kMv, kCmp, kTrash, kWatch, kThumb, kMenu,
    kNatives, kDemo;

// Prints a command's --help.
void printHelp(const Command& c);

}  // namespace tool
