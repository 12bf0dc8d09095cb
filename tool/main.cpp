// vantrell.exe: loads vantrell.dll as the JVM does, through the stand-in
// VM, and runs one native per command.
#include "commands.h"
#include "console.h"
#include "started_mark.h"
#include "text.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tool {

namespace {

constexpr const char* kVersion = "1.1";

// A command must stand here both to be found by findCommand() and to be listed by printOverview(),
// which keeps this order.
constexpr const Command* kCommands[] = {&kStat, &kLs,    &kTouch, &kAttrib, &kReadlink, &kLn,      &kCp,  &kMv,
                                        &kCmp,  &kTrash, &kWatch, &kThumb,  &kMenu,     &kNatives, &kDemo};

// The match is exact, letter case included; nullptr tells run() that there is no such command.
const Command* findCommand(const std::wstring& name) {
    for (const Command* c : kCommands)
        if (name == wide(c->name)) return c;
    return nullptr;
}

void printOverview() {
    std::string text =
        "vantrell - runs the natives of vantrell.dll from the command line, hosted by a\n"
        "stand-in Java VM\n"
        "\n"
        "usage: vantrell [--json] [--dll PATH] COMMAND [ARGS...]\n"
        "       vantrell COMMAND --help, vantrell help COMMAND, vantrell --version\n"
        "       vantrell                  the demonstration on a sample tree (as 'demo')\n"
        "\n"
        "commands:\n";
    // Within 80 columns: a synopsis too long for its column has a line of its own.
    constexpr size_t kColumn = 28, kWidth = 79;
    for (const Command* c : kCommands) {
        const std::string synopsis = c->synopsis;
        // Two spaces, 28 columns and one space put the summary after 31 characters (kColumn + 3).
        // A synopsis of 29 characters or more gets its own line, and 31 blanks bring the summary
        // to the same place.
        text += synopsis.size() <= kColumn ? format("  %-*s ", static_cast<int>(kColumn), c->synopsis)
                                           : "  " + synopsis + "\n" + std::string(kColumn + 3, ' ');
        text += wrapped(c->summary, kWidth, kColumn + 3, kColumn + 3);
    }
    text +=
        "\n"
        "options of every command:\n"
        "  --json      print one JSON document (one per line: watch's changes, trash's\n"
        "              paths, demo's steps)\n"
        "  --dll PATH  load this vantrell.dll instead of the one beside vantrell.exe\n"
        "  --          ends the options: what follows is a path or value (-h, --json)\n"
        "\n"
        "A Java exception that a native leaves pending is printed with the command and\n"
        "the path: 'vantrell stat: C:\\x: java.io.IOException: message'.\n"
        "Exit codes: 0 done, 1 a negative answer (files differ, the shell refused),\n"
        "2 bad command line, 3 a Java exception, 4 the DLL lacks the native or the\n"
        "system the feature, 5 the DLL broke a JNI rule, 6 the output could not be\n"
        "written, 130 stopped with Ctrl-C, 141 the reader of the output went away.\n";
    write(Stream::Out, text);
}

}  // namespace

void printHelp(const Command& c) {
    // 16 is the length of "usage: vantrell ", the text before the synopsis.
    write(Stream::Out, wrapped("usage: vantrell " + std::string(c.synopsis), 79, 16) + "\n" +
                           wrapped(std::string(c.summary) + ".\n\n" + c.help, 79) +
                           "\nAlso: --json (JSON output), --dll PATH, --help; -- ends the options.\n");
}

namespace {

void printVersion(bool json) {
    // The pointer size tells the build, not the system: a 32-bit tool says 32-bit on 64-bit
    // Windows too.
    const char* bits = sizeof(void*) == 4 ? "32-bit" : "64-bit";
    if (json) {
        Json j;
        write(Stream::Out, j.beginObject().field("version", kVersion).field("build", bits).endObject().str() + "\n");
        return;
    }
    write(Stream::Out, format("vantrell %s (%s), for vantrell.dll beside it or --dll PATH\n", kVersion, bits));
}

}  // namespace

// The options of every command are taken out wherever they stand before
// "--"; the first other word is the command.
int run(const std::vector<std::wstring>& args) {
    // Only in first place; a -h after the command name stays among the command's own arguments.
    if (!args.empty() && (args[0] == L"-h" || args[0] == L"/?")) {
        printOverview();
        return kOk;
    }
    bool json = false, help = false, version = false, literal = false;
    std::optional<std::wstring> dllPath;
    std::optional<std::wstring> name;
    std::vector<std::wstring> rest;
    std::string mistake;  // the first one; reported once --json is known
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        // In "cp -- --json b", rest becomes "--", "--json", "b" and json stays false.
        if (literal) {
            rest.push_back(a);
        } else if (a == L"--json") {
            json = true;
        } else if (a == L"--help") {
            help = true;
        } else if (a == L"--version") {
            version = true;
        } else if (a == L"--dll" || a.compare(0, 6, L"--dll=") == 0) {
            // A --dll at the end or right before "--" has no value; continue leaves the "--" to
            // the next round, where it still ends the options.
            if (a == L"--dll" && (i + 1 == args.size() || args[i + 1] == L"--")) {
                if (mistake.empty()) mistake = "--dll needs a value";
                continue;
            }
            // ++i steps over the value, so that the loop does not take it for the command name.
            const std::wstring value = a == L"--dll" ? args[++i] : a.substr(6);
            if (dllPath && mistake.empty()) mistake = "--dll given twice";
            if (value.empty() && mistake.empty()) mistake = "--dll is empty";
            dllPath = value;
        } else if (!name && !looksLikeOption(a) && a != L"--") {
            name = a;
        } else {
            // "--" ends the options only once a command is named, and it goes into rest itself, so
            // commandArgs receives it too.
            literal = literal || (a == L"--" && name);
            rest.push_back(a);
        }
    }
    // Comes before the check of mistake: --version wins over a bad --dll and returns kOk.
    if (version) {
        printVersion(json);
        return kOk;
    }
    // "help stat" ends in the same state as "stat --help": name is stat and help is set. With no
    // usable word after it, name stays empty and the overview is printed.
    if (name && *name == L"help") {
        help = true;
        name.reset();
        if (!rest.empty() && !looksLikeOption(rest[0]) && rest[0] != L"--") {
            name = rest[0];
            rest.erase(rest.begin());
        }
    }
    const Command* command = name ? findCommand(*name) : nullptr;
    // The order settles which answer wins: a bad --dll, then an unknown command, then help. So an
    // unknown command with --help is still an error.
    if (!mistake.empty()) return usageError(json, command ? command->name : nullptr, mistake);
    if (name && !command) return usageError(json, nullptr, "no command " + utf8(*name));
    if (help) {
        if (command)
            printHelp(*command);
        else
            printOverview();
        return kOk;
    }
    // No command and nothing left over runs the demonstration, with --json and --dll still in
    // force; a leftover argument such as a lone "--" is an error.
    if (!command) {
        if (!rest.empty()) return usageError(json, nullptr, "a command comes first");
        command = &kDemo;
    }
    std::string why;
    host::Library* library = openLibrary(dllPath.value_or(L""), why);
    if (!library) {
        // With --json the reason goes to standard output as a document, so a program that reads
        // the output gets JSON on this failure too.
        if (json) {
            Json j;
            write(Stream::Out, j.beginObject().field("unavailable", why).endObject().str() + "\n");
        } else {
            write(Stream::Err, "vantrell " + std::string(command->name) + ": " + printable(why) + "\n");
        }
        return kUnavailable;
    }
    Session session(json, *library, command->name);
    Args commandArgs(rest);
    // finish() has the last word on the exit code: it receives the command's result, and what it
    // returns goes on to wmain().
    return session.finish(command->run(session, commandArgs));
}

}  // namespace tool

int wmain(int argc, wchar_t** argv) {
    try {
        const int code = tool::run(std::vector<std::wstring>(argv + 1, argv + argc));
        // Help and the version are written before any session: their output counts too.
        return tool::announceFinished(code == tool::kOk ? tool::outputExitCode(nullptr, code) : code);
    } catch (const std::exception& e) {
        tool::write(tool::Stream::Err, std::string("vantrell: ") + e.what() + "\n");
        return tool::announceFinished(tool::kUnavailable);
    }
}
