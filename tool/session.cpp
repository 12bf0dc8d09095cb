/*
 * Carries a command from loading the DLL to its exit code, and words each failure on the way.
 * openLibrary gives the library that a Session is built on; start() then runs nInitStatic before
 * the command's own natives, and finish() settles the exit code last. Failures go through one set
 * of reporters, which write JSON to standard output or text to standard error according to `json`.
 * The flag interruptReported links them: whoever has already told the user about Ctrl-C sets it,
 * so that finish() does not speak of it again.
 */
#include "session.h"

#include "app_classes.h"
#include "console.h"
#include "paths.h"
#include "text.h"

#include <windows.h>

namespace tool {

namespace {

// Tells which architecture a DLL was built for by reading its headers, as a DLL of the wrong one
// cannot be loaded and asked. Empty means that the file could not be opened or is no PE file.
std::string machineOf(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    IMAGE_DOS_HEADER dos{};
    IMAGE_FILE_HEADER header{};
    DWORD signature = 0, n = 0;
    // Each step needs the one before: the DOS header holds the offset of the PE signature, and the
    // file header follows that signature directly. A short read counts as failure, so truncated
    // files end up as not PE.
    bool pe = ReadFile(file, &dos, sizeof dos, &n, nullptr) && n == sizeof dos && dos.e_magic == IMAGE_DOS_SIGNATURE &&
              SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
              ReadFile(file, &signature, sizeof signature, &n, nullptr) && n == sizeof signature &&
              signature == IMAGE_NT_SIGNATURE && ReadFile(file, &header, sizeof header, &n, nullptr) &&
              n == sizeof header;
    CloseHandle(file);
    if (!pe) return {};
    switch (header.Machine) {
    case IMAGE_FILE_MACHINE_I386: return "32-bit";
    case IMAGE_FILE_MACHINE_AMD64: return "64-bit";
    default: return format("machine 0x%04x", header.Machine);
    }
}

// Goes from the plainest cause to the least specific. The path is looked at before the error code,
// so a missing file or a folder is named as such whatever code the loader gave.
std::string whyNotLoaded(const std::wstring& path, DWORD error) {
    const std::string name = utf8(path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "cannot load " + name + ": not found";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "cannot load " + name + ": it is a folder";
    const std::string own = sizeof(void*) == 4 ? "32-bit" : "64-bit";
    if (error == ERROR_BAD_EXE_FORMAT) {
        const std::string machine = machineOf(path);
        if (machine.empty()) return "cannot load " + name + ": not a DLL";
        return "cannot load " + name + ": a " + machine +
               " DLL, not a DLL for this architecture (this vantrell.exe is " + own + "; use the " + machine +
               " build's)";
    }
    // The file itself was found above, so this code points at one of its imports.
    if (error == ERROR_MOD_NOT_FOUND) return "cannot load " + name + ": a DLL that it imports is missing";
    return "cannot load " + name + ": " + systemText(error) + format(" (error %lu)", error);
}

}  // namespace

host::Library* openLibrary(const std::wstring& dllPath, std::string& why) {
    const std::wstring path = dllPath.empty() ? host::Library::besideExecutable(L"vantrell.dll") : fullPath(dllPath);
    // Loaded here first to learn why it fails; a JVM never unloads a
    // native library either: the DLL may hold global references until the
    // process ends.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HMODULE probe = LoadLibraryW(path.c_str());
    // Read before SetErrorMode and any other call can overwrite it.
    const DWORD error = GetLastError();
    SetErrorMode(oldMode);
    if (!probe) {
        why = whyNotLoaded(path, error);
        return nullptr;
    }
    try {
        // The default DLL uses the shared instance. Another path gets a Library of its own, which
        // is not deleted, in keeping with a DLL that stays loaded.
        return dllPath.empty() ? &host::Library::shared() : new host::Library(path);
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
}

std::string dotted(const std::string& jniName) {
    std::string out = jniName;
    for (char& c : out)
        if (c == '/') c = '.';
    return out;
}

std::string systemText(unsigned long code) {
    wchar_t* text = nullptr;
    // Inserts are ignored because system messages may hold placeholders such as %1 and no
    // arguments are passed for them. The system allocates the buffer, hence the LocalFree.
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", n);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    // A code without a system text still gives something to print: "error 12345".
    return message.empty() ? format("error %lu", code) : utf8(message);
}

bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Only references and the commandName pointer are kept, so the library and that text must outlive
// the session.
Session::Session(bool jsonOutput, host::Library& library, const char* commandName)
    : vm(host::Vm::shared()), dll(library), json(jsonOutput), command(commandName) {
    host::registerAppClasses(vm);
}

// Ctrl-C is checked on both sides of nInitStatic, so one that arrives during it still stops the
// command before its own work. An exception from nInitStatic goes first and gives kJavaException.
// native() has already reported a refusal, so only the code is returned.
int Session::start() {
    if (stoppedBeforeStart()) return kCancelled;
    auto init = native<void()>("nInitStatic");
    if (!init) return kUnavailable;
    (*init)();
    if (failed()) return kJavaException;
    return stoppedBeforeStart() ? kCancelled : kOk;
}

bool Session::stoppedBeforeStart() {
    if (!cancelRequested()) return false;
    interruptReported = true;
    note(std::string("stopped with Ctrl-C before ") + command + " began: nothing was done");
    return true;
}

std::string Session::whyNoNative(const char* name, const std::string& refusal) const {
    // Goes by the start of the loader's message: a change to that wording there would turn missing
    // natives into the second message.
    if (refusal.rfind("native not exported", 0) == 0) return std::string("this DLL has no ") + name;
    return "vantrell.exe calls " + std::string(name) + " in a way the natives table does not declare (" + refusal + ")";
}

host::Object* Session::string(const std::wstring& text) { return vm.newString(utf16(text)); }

host::Object* Session::stringArray(const std::vector<std::wstring>& texts) {
    std::vector<host::Object*> elements;
    elements.reserve(texts.size());
    for (const auto& t : texts) elements.push_back(string(t));
    return vm.newObjectArray(vm.findClass("java/lang/String"), elements);
}

bool Session::takePending(std::string& className, std::string& message) {
    if (!vm.pendingException()) return false;
    // Name and message are read before the exception is cleared, since both come from the pending
    // one.
    className = dotted(vm.pendingClassName());
    message = vm.pendingMessage();
    vm.clearPendingException();
    return true;
}

// False means that nothing was pending, so a caller can test it straight after a native call. Once
// it returns true the exception is gone, and a second call returns false.
bool Session::failed(const std::wstring& path, const std::string& reason) {
    std::string cls, message;
    if (!takePending(cls, message)) return false;
    if (json) {
        Json j;
        j.beginObject().key("error").beginObject().field("class", cls).field("message", message);
        if (!path.empty()) j.field("path", utf8(path));
        if (!reason.empty()) j.field("reason", reason);
        out(j.endObject().endObject());
    } else {
        warn((path.empty() ? "" : utf8(path) + ": ") + cls + ": " + message +
             (reason.empty() ? "" : " (" + reason + ")"));
    }
    return true;
}

int Session::unavailable(const std::string& why) {
    if (json) {
        Json j;
        j.beginObject().field("unavailable", why).endObject();
        out(j);
    } else {
        warn(why);
    }
    return kUnavailable;
}

int Session::usage(const std::string& why) { return usageError(json, command, why); }
int Session::refuse(const std::string& why) { return usageError(json, command, why, false); }

void Session::warn(const std::string& text) {
    // printable() escapes control characters, so a file name with a line break in it cannot split
    // the message or steer the console.
    write(Stream::Err, "vantrell " + std::string(command) + ": " + printable(text) + "\n");
}

void Session::out(const std::string& text) { write(Stream::Out, text); }
void Session::out(const Json& j) { write(Stream::Out, j.str() + "\n"); }
void Session::note(const std::string& text) { write(Stream::Err, printable(text) + "\n"); }

// Later checks outrank earlier ones: broken JNI rules replace the command's code, even kCancelled,
// and without them a failed output does. A command that ended with kJavaException on a full disk
// thus exits with kOutputFailed.
int Session::finish(int code) {
    if (cancelRequested() && !interruptReported && code != kCancelled && code != kUsage)
        note("note: Ctrl-C came while the system was at work, too late to stop it: what is shown is what it did");
    if (!vm.violations().empty()) {
        for (const std::string& v : vm.violations()) write(Stream::Err, "vantrell: JNI rule broken: " + v + "\n");
        return kViolation;
    }
    return outputExitCode(command, code);
}

int usageError(bool json, const char* command, const std::string& why, bool pointToHelp) {
    // Carries its own leading space, so a null command leaves no gap: "vantrell: ..." against
    // "vantrell stat: ...".
    const std::string who = command ? std::string(" ") + command : std::string();
    if (json) {
        Json j;
        j.beginObject().field("usage", why);
        if (command) j.field("command", command);
        write(Stream::Out, j.endObject().str() + "\n");
    } else {
        write(Stream::Err, "vantrell" + who + ": " + printable(why) +
                               (pointToHelp ? " (see vantrell" + who + " --help)" : "") + "\n");
    }
    return kUsage;
}

int outputExitCode(const char* command, int code) {
    // Zero means that the output went well and the command's code stands.
    const unsigned long error = outputError();
    if (error == 0) return code;
    // A reader that went away (vantrell ls | head) wants no more: no message.
    if (readerGone(error)) return kReaderGone;
    write(Stream::Err, "vantrell" + (command ? " " + std::string(command) : std::string()) +
                           ": cannot write the output: " + systemText(error) + "\n");
    return kOutputFailed;
}

}  // namespace tool
