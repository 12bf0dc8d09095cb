#include "session.h"

#include "app_classes.h"
#include "console.h"
#include "text.h"

#include <windows.h>

namespace tool {

namespace {

// Never unloaded, as a JVM keeps a native library: the DLL may hold global
// references until the process ends.
host::Library& loadLibrary(const std::wstring& path) {
    if (path.empty()) return host::Library::shared();
    return *new host::Library(path);
}

}  // namespace

std::string dotted(const std::string& jniName) {
    std::string out = jniName;
    for (char& c : out)
        if (c == '/') c = '.';
    return out;
}

bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

Session::Session(bool jsonOutput, const std::wstring& dllPath)
    : vm(host::Vm::shared()), dll(loadLibrary(dllPath)), json(jsonOutput) {
    host::registerAppClasses(vm);
}

int Session::start() {
    auto init = native<void()>("nInitStatic");
    if (!init) return kUnavailable;
    (*init)();
    return failed() ? kJavaException : kOk;
}

host::Object* Session::string(const std::wstring& text) { return vm.newString(utf16(text)); }

host::Object* Session::stringArray(const std::vector<std::wstring>& texts) {
    std::vector<host::Object*> elements;
    for (const auto& t : texts) elements.push_back(string(t));
    return vm.newObjectArray(vm.findClass("java/lang/String"), elements);
}

bool Session::takePending(std::string& className, std::string& message) {
    if (!vm.pendingException()) return false;
    className = dotted(vm.pendingClassName());
    message = vm.pendingMessage();
    vm.clearPendingException();
    return true;
}

bool Session::failed() {
    std::string cls, message;
    if (!takePending(cls, message)) return false;
    if (json) {
        Json j;
        j.beginObject().key("error").beginObject().field("class", cls).field("message", message).endObject().endObject();
        out(j);
    } else {
        write(Stream::Err, cls + ": " + message + "\n");
    }
    return true;
}

int Session::unavailable(const std::string& why) {
    if (json) {
        Json j;
        j.beginObject().field("unavailable", why).endObject();
        out(j);
    } else {
        write(Stream::Err, "vantrell: " + why + "\n");
    }
    return kUnavailable;
}

int Session::usage(const std::string& why, const char* command) {
    write(Stream::Err, "vantrell " + std::string(command) + ": " + why + " (see vantrell " + command + " --help)\n");
    return kUsage;
}

void Session::out(const std::string& text) { write(Stream::Out, text); }
void Session::out(const Json& j) { write(Stream::Out, j.str() + "\n"); }
void Session::note(const std::string& text) { write(Stream::Err, text + "\n"); }

int Session::finish(int code) {
    if (vm.violations().empty()) return code;
    for (const std::string& v : vm.violations()) write(Stream::Err, "vantrell: JNI rule broken: " + v + "\n");
    return kViolation;
}

}  // namespace tool
