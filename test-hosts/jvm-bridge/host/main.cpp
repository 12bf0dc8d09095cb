// vantrell_jvm_host.exe: runs vantrell.dll (beside it) for a JVM on the
// Linux side of the same machine. Started by that JVM's bridge library with
//   VANTRELL_BRIDGE_SECRET     what every connection must present first
//   VANTRELL_BRIDGE_PORT_FILE  where to write the port it listens on
// and its standard input on a pipe from that JVM: when the pipe closes (the
// JVM ended), the host ends. It listens on 127.0.0.1 only and serves each
// connection (one per Java thread) on a thread of its own.
//   VANTRELL_BRIDGE_STAND_INS=copy-engine  (tests only) puts the tests'
// stand-in copy engine into the DLL's import table: Wine's CopyFileExW and
// MoveFileWithProgressW never call the progress routine, so a Java monitor
// could otherwise never stop a copy here.
#include "session.h"  // first: it brings winsock2.h, which must precede windows.h

#include "copy_engine_stand_in.h"
#include "loader.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A fault anywhere ends the process at once: its connections close, and
// each waiting Java thread gets an Error instead of a debugger holding the
// process open.
LONG WINAPI endOnFault(EXCEPTION_POINTERS* info) {
    std::fprintf(stderr, "vantrell_jvm_host: fault 0x%08lx at %p; ending\n",
                 static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
                 info->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

DWORD WINAPI watchStandardInput(void*) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {}
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}

std::string secret;

DWORD WINAPI serveConnection(void* context) {
    jvmhost::Session session(reinterpret_cast<SOCKET>(context));
    if (!session.greet(secret)) return 0;
    // The threads that call the shell natives have COM set up, as the
    // application's user-interface thread has.
    OleInitialize(nullptr);
    session.serve();
    OleUninitialize();
    return 0;
}

bool writePortFile(const char* path, unsigned port) {
    std::string next = std::string(path) + ".new";
    FILE* f = std::fopen(next.c_str(), "w");
    if (!f) return false;
    bool ok = std::fprintf(f, "%u\n", port) > 0;
    ok = std::fclose(f) == 0 && ok;
    return ok && MoveFileExA(next.c_str(), path, MOVEFILE_REPLACE_EXISTING);
}

int fail(const char* what) {
    std::fprintf(stderr, "vantrell_jvm_host: %s\n", what);
    return 2;
}

}  // namespace

int main() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(endOnFault);
    const char* givenSecret = std::getenv("VANTRELL_BRIDGE_SECRET");
    const char* givenPortFile = std::getenv("VANTRELL_BRIDGE_PORT_FILE");
    if (!givenSecret || std::string(givenSecret).size() != jvmbridge::kSecretLength || !givenPortFile)
        return fail("VANTRELL_BRIDGE_SECRET and VANTRELL_BRIDGE_PORT_FILE must be set");
    // Copies: changing the environment below moves its strings.
    secret = givenSecret;
    const std::string portFileCopy = givenPortFile;
    const char* portFile = portFileCopy.c_str();
    // Not for the DLL or anything it starts.
    SetEnvironmentVariableA("VANTRELL_BRIDGE_SECRET", nullptr);
    _putenv("VANTRELL_BRIDGE_SECRET=");
    if (!jvmhost::resolveNatives()) return 3;
    std::unique_ptr<transfer_test::CopyEngineStandIn> copyEngine;
    const char* standIns = std::getenv("VANTRELL_BRIDGE_STAND_INS");
    if (standIns && std::string(standIns) == "copy-engine") {
        copyEngine = std::make_unique<transfer_test::CopyEngineStandIn>(host::Library::shared());
        transfer_test::copyEngine().recordCalls = false;
    }

    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return fail("WSAStartup failed");
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof address;
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, SOMAXCONN) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return fail("cannot listen on 127.0.0.1");
    HANDLE watcher = CreateThread(nullptr, 0, watchStandardInput, nullptr, 0, nullptr);
    if (!watcher) return fail("cannot start the standard input watcher");
    CloseHandle(watcher);
    if (!writePortFile(portFile, ntohs(address.sin_port))) {
        std::fprintf(stderr, "vantrell_jvm_host: cannot write the port file %s (error %lu)\n", portFile,
                     static_cast<unsigned long>(GetLastError()));
        return 2;
    }

    for (;;) {
        SOCKET connection = accept(listener, nullptr, nullptr);
        if (connection == INVALID_SOCKET) {
            Sleep(10);
            continue;
        }
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the socket travels to its thread as the thread's argument
        HANDLE thread = CreateThread(nullptr, 0, serveConnection, reinterpret_cast<void*>(connection), 0, nullptr);
        if (thread)
            CloseHandle(thread);
        else
            closesocket(connection);
    }
}
