// What every command works with: the stand-in VM, the loaded DLL, the
// output mode, and the rules for reporting failures.
#pragma once

#include "json.h"
#include "loader.h"
#include "vm.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tool {

// Exit codes (the README lists them).
enum Exit : int {
    kOk = 0,
    kNo = 1,             // a negative answer: files differ, the shell refused
    kUsage = 2,          // bad command line
    kJavaException = 3,  // a native left a Java exception pending
    kUnavailable = 4,    // the DLL lacks the native, or the system the feature
    kViolation = 5,      // the DLL broke a rule of JNI (seen by the stand-in VM)
    kOutputFailed = 6,   // standard output could not be written (a full disk)
    kCancelled = 130,    // stopped with Ctrl-C
    kReaderGone = 141,   // the reader of standard output closed it (as SIGPIPE ends a Linux program)
};

// The DLL at dllPath (empty: vantrell.dll beside vantrell.exe), loaded and
// never unloaded; null with the reason in `why` when it cannot be loaded.
host::Library* openLibrary(const std::wstring& dllPath, std::string& why);

class Session {
public:
    Session(bool json, host::Library& dll, const char* command);

    host::Vm& vm;
    host::Library& dll;
    const bool json;
    const char* const command;  // "stat": names the command in messages

    // nInitStatic: kOk, or the exit code after reporting why start-up failed
    // or that Ctrl-C came before the command began.
    int start();
    // True, after saying so, when Ctrl-C came before the command's native
    // ran: nothing was done.
    bool stoppedBeforeStart();
    // The command has said what Ctrl-C stopped, or that it could not stop
    // the system: finish() adds nothing.
    bool interruptReported = false;

    // The native `name` typed by Sig, or nothing after reporting why the
    // loader refused it.
    template <class Sig>
    std::optional<host::Native<Sig>> native(const char* name) {
        try {
            return dll.native<Sig>(name, vm);
        } catch (const std::logic_error& e) {
            unavailable(whyNoNative(name, e.what()));
            return std::nullopt;
        }
    }

    // What the loader's refusal of `name` means: the DLL lacks the native,
    // or the call does not match the natives table.
    std::string whyNoNative(const char* name, const std::string& refusal) const;

    // A Java string in the VM.
    host::Object* string(const std::wstring& text);
    host::Object* stringArray(const std::vector<std::wstring>& texts);

    // When a native left an exception pending: prints it as
    // "vantrell stat: PATH: java.io.IOException: message (REASON)" (or as
    // JSON), clears it, and returns true. `path` names the file the call was
    // about; `reason`, when given, what the tool found out about the cause.
    bool failed(const std::wstring& path = {}, const std::string& reason = {});
    // Reads and clears the pending exception without printing it.
    bool takePending(std::string& className, std::string& message);

    // Reports, in text or JSON, and returns the exit code.
    int unavailable(const std::string& why);
    int usage(const std::string& why);
    // A command line that names what cannot be done ("'a' and 'a' are the
    // same file"): reported as a usage error, without the pointer to --help.
    int refuse(const std::string& why);
    // "vantrell stat: " + text on stderr, in text mode and JSON alike.
    void warn(const std::string& text);
    // Prints a finished JSON document, or the text.
    void out(const std::string& text);
    void out(const Json& json);
    void note(const std::string& text);  // to stderr, text mode and JSON alike

    // The exit code after a command: kViolation (with the violations
    // printed) when the VM saw the DLL break a JNI rule, else
    // outputExitCode's when standard output could not be written. A Ctrl-C
    // that the command did not speak of is named: the system finished what
    // it was doing.
    int finish(int code);
};

// Reports a usage error (on stderr, or as {"usage", "command"} on stdout
// with --json) and returns kUsage. `command` may be null.
int usageError(bool json, const char* command, const std::string& why, bool pointToHelp = true);
// `code`, or when standard output could not be written kReaderGone (a
// closed pipe: quietly) or kOutputFailed (after saying why on stderr).
int outputExitCode(const char* command, int code);

// The dotted Java name of a JNI class name: "java/io/IOException" -> "java.io.IOException".
std::string dotted(const std::string& jniName);

// True when running under Wine (ntdll exports wine_get_version).
bool underWine();

// The system's text for an error code ("File not found."), without the line end.
std::string systemText(unsigned long code);

}  // namespace tool
