// vantrell.exe: loads vantrell.dll as the JVM does, through the stand-in
// VM, and runs one native per command.
#include "commands.h"
#include "console.h"
#include "text.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace tool {

namespace {

const Command* const kCommands[] = {&kStat, &kLs,   &kTouch, &kAttrib, &kReadlink, &kLn,      &kCp,  &kMv,
                                    &kCmp,  &kTrash, &kWatch, &kThumb, &kMenu,     &kNatives, &kDemo};

const Command* findCommand(const std::wstring& name) {
    for (const Command* c : kCommands)
        if (name == wide(c->name)) return c;
    return nullptr;
}

void printOverview() {
    std::string text =
        "vantrell - runs the natives of vantrell.dll from the command line, hosted by a stand-in Java VM\n"
        "\n"
        "usage: vantrell [--json] [--dll PATH] COMMAND [ARGS...]\n"
        "       vantrell COMMAND --help\n"
        "       vantrell                  the demonstration on a sample tree of its own (as 'demo')\n"
        "\n"
        "commands:\n";
    for (const Command* c : kCommands) text += format("  %-44s %s\n", c->synopsis, c->summary);
    text +=
        "\n"
        "options of every command:\n"
        "  --json      print one JSON document (watch: one per line; demo: one per step)\n"
        "  --dll PATH  load this vantrell.dll instead of the one beside vantrell.exe\n"
        "\n"
        "A Java exception that a native leaves pending is printed as 'java.io.IOException: message'.\n"
        "Exit codes: 0 done, 1 a negative answer (files differ, the shell refused), 2 bad command\n"
        "line, 3 a Java exception, 4 the DLL lacks the native or the system the feature, 5 the DLL\n"
        "broke a JNI rule, 130 stopped with Ctrl-C.\n";
    write(Stream::Out, text);
}

}  // namespace

void printHelp(const Command& c) {
    write(Stream::Out, "usage: vantrell " + std::string(c.synopsis) + "\n\n" + c.summary + ".\n" + c.help +
                           "\n\nAlso: --json (JSON output), --dll PATH, --help.\n");
}

int run(std::vector<std::wstring> args) {
    bool json = false, help = false;
    std::wstring dllPath;
    const Command* command = nullptr;
    std::vector<std::wstring> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        if (a == L"--json") {
            json = true;
        } else if (a == L"--help" || a == L"-h" || a == L"/?") {
            help = true;
        } else if (a == L"--dll" && i + 1 < args.size()) {
            dllPath = args[++i];
        } else if (!command && rest.empty() && a.size() > 0 && a[0] != L'-') {
            command = a == L"help" && i + 1 < args.size() ? (++i, findCommand(args[i])) : findCommand(a);
            if (!command) {
                write(Stream::Err, "vantrell: no command " + utf8(a) + " (see vantrell --help)\n");
                return kUsage;
            }
        } else {
            rest.push_back(a);
        }
    }
    if (help || (args.size() == 1 && args[0] == L"help")) {
        if (command)
            printHelp(*command);
        else
            printOverview();
        return kOk;
    }
    if (!command) {
        if (!rest.empty()) {
            write(Stream::Err, "vantrell: a command comes first (see vantrell --help)\n");
            return kUsage;
        }
        command = &kDemo;
    }
    Session session(json, dllPath);
    Args commandArgs(std::move(rest));
    return session.finish(command->run(session, commandArgs));
}

}  // namespace tool

int wmain(int argc, wchar_t** argv) {
    try {
        return tool::run(std::vector<std::wstring>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        tool::write(tool::Stream::Err, std::string("vantrell: ") + e.what() + "\n");
        return tool::kUnavailable;
    }
}
