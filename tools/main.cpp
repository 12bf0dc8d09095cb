// vantrell.exe: loads vantrell.dll as the JVM does, through the stand-in
// VM, and runs one native per command.
#include "commands.h"
#include "console.h"
#include "text.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tool {

namespace {

constexpr const char* kVersion = "1.1";

const Command* const kCommands[] = {&kStat, &kLs,    &kTouch, &kAttrib, &kReadlink, &kLn,      &kCp,  &kMv,
                                    &kCmp,  &kTrash, &kWatch, &kThumb,  &kMenu,     &kNatives, &kDemo};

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
        "       vantrell COMMAND --help, vantrell help COMMAND, vantrell --version\n"
        "       vantrell                  the demonstration on a sample tree of its own (as 'demo')\n"
        "\n"
        "commands:\n";
    for (const Command* c : kCommands) text += format("  %-44s %s\n", c->synopsis, c->summary);
    text +=
        "\n"
        "options of every command:\n"
        "  --json      print one JSON document (watch: one per line; demo: one per step)\n"
        "  --dll PATH  load this vantrell.dll instead of the one beside vantrell.exe\n"
        "  --          ends the options: what follows is a path or value, also \"-h\" or \"--json\"\n"
        "\n"
        "A Java exception that a native leaves pending is printed with the command and the path:\n"
        "'vantrell stat: C:\\x: java.io.IOException: message'.\n"
        "Exit codes: 0 done, 1 a negative answer (files differ, the shell refused), 2 bad command\n"
        "line, 3 a Java exception, 4 the DLL lacks the native or the system the feature, 5 the DLL\n"
        "broke a JNI rule, 130 stopped with Ctrl-C.\n";
    write(Stream::Out, text);
}

}  // namespace

void printHelp(const Command& c) {
    write(Stream::Out, "usage: vantrell " + std::string(c.synopsis) + "\n\n" + c.summary + ".\n" + c.help +
                           "\n\nAlso: --json (JSON output), --dll PATH, --help; -- ends the options.\n");
}

namespace {

void printVersion() {
    write(Stream::Out, format("vantrell %s (%s), for vantrell.dll beside it or --dll PATH\n", kVersion,
                              sizeof(void*) == 4 ? "32-bit" : "64-bit"));
}

int usage(const std::string& why) {
    write(Stream::Err, "vantrell: " + why + " (see vantrell --help)\n");
    return kUsage;
}

}  // namespace

// The options of every command are taken out wherever they stand before
// "--"; the first other word is the command.
int run(const std::vector<std::wstring>& args) {
    if (!args.empty() && (args[0] == L"-h" || args[0] == L"/?")) {
        printOverview();
        return kOk;
    }
    bool json = false, help = false, version = false, literal = false;
    std::optional<std::wstring> dllPath;
    std::optional<std::wstring> name;
    std::vector<std::wstring> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        if (literal) {
            rest.push_back(a);
        } else if (a == L"--json") {
            json = true;
        } else if (a == L"--help") {
            help = true;
        } else if (a == L"--version") {
            version = true;
        } else if (a == L"--dll" || a.compare(0, 6, L"--dll=") == 0) {
            if (dllPath) return usage("--dll given twice");
            if (a == L"--dll" && (i + 1 == args.size() || args[i + 1] == L"--")) return usage("--dll needs a value");
            dllPath = a == L"--dll" ? args[++i] : a.substr(6);
            if (dllPath->empty()) return usage("--dll is empty");
        } else if (!name && !looksLikeOption(a) && a != L"--") {
            name = a;
        } else {
            literal = literal || (a == L"--" && name);
            rest.push_back(a);
        }
    }
    if (version) {
        printVersion();
        return kOk;
    }
    if (name && *name == L"help") {
        help = true;
        name.reset();
        if (!rest.empty() && !looksLikeOption(rest[0]) && rest[0] != L"--") {
            name = rest[0];
            rest.erase(rest.begin());
        }
    }
    const Command* command = name ? findCommand(*name) : nullptr;
    if (name && !command) return usage("no command " + utf8(*name));
    if (help) {
        if (command)
            printHelp(*command);
        else
            printOverview();
        return kOk;
    }
    if (!command) {
        if (!rest.empty()) return usage("a command comes first");
        command = &kDemo;
    }
    std::string why;
    host::Library* library = openLibrary(dllPath.value_or(L""), why);
    if (!library) {
        if (json) {
            Json j;
            write(Stream::Out, j.beginObject().field("unavailable", why).endObject().str() + "\n");
        } else {
            write(Stream::Err, "vantrell " + std::string(command->name) + ": " + why + "\n");
        }
        return kUnavailable;
    }
    Session session(json, *library, command->name);
    Args commandArgs(rest);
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
