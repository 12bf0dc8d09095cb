/*
 * Starts the Wine-side host once per process and gives each caller its own greeted loopback
 * connection to it. The first connectToHost runs start under the state's mutex: it spawns the
 * program, hands it a secret and a port-file path through the environment, and polls until a port
 * appears. Later calls use the stored port and secret, or raise the stored failure again, since a
 * failed start is not retried. When a connection breaks, reportHostLost looks for the host's exit
 * status; once that is known, later connects fail with it at once.
 */
#include "host_process.h"

#include "protocol.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace jvmbridge {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(180);

// The mutex covers starting and the record of how the host failed or ended. The port is atomic
// because hostPort reads it without the lock.
struct HostState {
    std::mutex mutex;
    bool tried = false;
    std::string failureClass;  // set when starting failed
    std::string failure;
    // Back to -1 once waitpid has collected the process, so that a number the system may reuse is
    // not waited for again.
    pid_t pid = -1;
    int input = -1;  // write end of the host's standard input
    std::atomic<int> port{0};
    std::string secret;
    std::string ended;  // how the host ended, once it has
};

HostState& state() {
    static HostState* s = new HostState;  // used from atexit and thread exits: never destroyed
    return *s;
}

// Turns a waitpid status into words: a process that called exit(3) gives "exit status 3", one
// killed by SIGKILL gives "signal 9".
std::string describeStatus(int status) {
    char text[64];
    if (WIFEXITED(status))
        std::snprintf(text, sizeof text, "exit status %d", WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        std::snprintf(text, sizeof text, "signal %d", WTERMSIG(status));
    else
        std::snprintf(text, sizeof text, "status %d", status);
    return text;
}

// Returns two hex digits for each random byte, or an empty string when the system gives no bytes,
// which start takes as a failure. getrandom may be interrupted or deliver fewer bytes than asked,
// so the loop goes on from what it has.
std::string makeSecret() {
    unsigned char random[kSecretLength / 2];
    std::size_t got = 0;
    while (got < sizeof random) {
        ssize_t n = getrandom(random + got, sizeof random - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        got += static_cast<std::size_t>(n);
    }
    std::string hex;
    for (unsigned char c : random) {
        static const char digits[] = "0123456789abcdef";
        // High half first: the byte 0xA7 becomes "a7".
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Wine by default maps drive Z: to the Unix root, so /tmp/x/port becomes Z:\tmp\x\port.
std::string windowsPath(const std::string& unixPath) {
    std::string w = "Z:" + unixPath;
    for (char& c : w)
        if (c == '/') c = '\\';
    return w;
}

void closeInputAtExit() { closeHostInput(); }

// Fills failureClass/failure when the host cannot be started.
void start(HostState& s) {
    // Runs with the mutex held, so other threads making their first native call wait until the
    // host is ready or has failed.
    const char* wineRun = std::getenv("VANTRELL_BRIDGE_WINE_RUN");
    const char* hostExe = std::getenv("VANTRELL_BRIDGE_HOST");
    auto failLink = [&s](const std::string& message) {
        s.failureClass = "java/lang/UnsatisfiedLinkError";
        s.failure = "vantrell bridge: " + message;
    };
    if (!wineRun || !*wineRun)
        return failLink("VANTRELL_BRIDGE_WINE_RUN is not set (the program that runs a Windows program under Wine)");
    if (!hostExe || !*hostExe) return failLink("VANTRELL_BRIDGE_HOST is not set (the path of vantrell_jvm_host.exe)");
    if (access(wineRun, X_OK) != 0)
        return failLink(std::string("VANTRELL_BRIDGE_WINE_RUN: cannot run ") + wineRun + ": " + std::strerror(errno));
    if (access(hostExe, R_OK) != 0)
        return failLink(std::string("VANTRELL_BRIDGE_HOST: cannot read ") + hostExe + ": " + std::strerror(errno));

    // Set ahead of the work so that each early return below counts as a failure; only the last
    // line of a successful start clears it.
    s.failureClass = "java/lang/Error";
    s.secret = makeSecret();
    if (s.secret.empty()) {
        s.failure = "vantrell bridge: no random bytes for the host's secret";
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrell-bridge-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable copy that ends in a zero
    // byte.
    std::vector<char> dirBuffer(dir.begin(), dir.end());
    dirBuffer.push_back(0);
    if (!mkdtemp(dirBuffer.data())) {
        s.failure = std::string("vantrell bridge: cannot make a folder for the host's port: ") + std::strerror(errno);
        return;
    }
    dir = dirBuffer.data();
    const std::string portFile = dir + "/port";

    int input[2];
    // Close-on-exec keeps the write end out of the host. If the host inherited it, its standard
    // input would never reach end of file when this process closes its own end.
    if (pipe2(input, O_CLOEXEC) != 0) {
        s.failure = std::string("vantrell bridge: pipe: ") + std::strerror(errno);
        rmdir(dir.c_str());
        return;
    }
    std::vector<std::string> environment;
    // Inherited values of the two variables are dropped, so the host finds just the ones added
    // below. 23 and 26 are the lengths of the names with their equals signs.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VANTRELL_BRIDGE_SECRET=", 23) != 0 &&
            std::strncmp(*e, "VANTRELL_BRIDGE_PORT_FILE=", 26) != 0)
            environment.push_back(*e);
    environment.push_back("VANTRELL_BRIDGE_SECRET=" + s.secret);
    environment.push_back("VANTRELL_BRIDGE_PORT_FILE=" + windowsPath(portFile));
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    // These pointers lead into the strings of `environment`, which must not change until
    // posix_spawn has returned.
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = wineRun, exe = hostExe;
    char* argv[] = {program.data(), exe.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 0 does not carry the close-on-exec flag, so it stays open in the
    // host.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A child inherits the calling thread's signal mask, and ignored signals stay ignored across
    // exec. The host therefore starts with nothing blocked and with SIGPIPE and SIGCHLD at their
    // defaults.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // The error number is the return value, not errno, hence strerror(spawned) below.
    int spawned = posix_spawn(&pid, wineRun, &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    if (spawned != 0) {
        close(input[1]);
        rmdir(dir.c_str());
        s.failure = std::string("vantrell bridge: cannot start ") + wineRun + ": " + std::strerror(spawned);
        return;
    }
    s.pid = pid;
    s.input = input[1];
    std::atexit(closeInputAtExit);

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    int port = 0;
    while (port == 0) {
        std::ifstream in(portFile);
        // A file that is absent, empty or holds a number outside 1 to 65535 means not ready yet.
        if (in >> port && port > 0 && port < 65536) break;
        // An out-of-range number such as 70000 may have been stored; left in place it would end
        // the loop as if it were a port.
        port = 0;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            s.pid = -1;
            s.failure = "vantrell bridge: the Wine-side host ended before it was ready (" + describeStatus(status) +
                        "); its messages are on standard error";
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            s.failure = "vantrell bridge: the Wine-side host did not start within 180 s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Needed on success and failure alike, and in this order, since rmdir removes only an empty
    // folder.
    unlink(portFile.c_str());
    rmdir(dir.c_str());
    // Both failures in the loop arrive here with their message set. After a timeout the process
    // may still run, and closing its input tells it to end.
    if (port == 0) {
        closeHostInput();
        return;
    }
    s.port = port;
    s.failureClass.clear();
}

// send may take only part of the bytes, so the loop resumes at `done`. MSG_NOSIGNAL makes a broken
// connection return false instead of raising SIGPIPE in the JVM.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// True only when all n bytes came; a peer that closes early makes recv return 0 and the result
// false.
bool readAll(int fd, void* p, std::size_t n) {
    auto* b = static_cast<std::uint8_t*>(p);
    while (n > 0) {
        ssize_t got = ::recv(fd, b, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        b += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// How the host ended, waiting a little for its status once its connection
// broke.
std::string howHostEnded(HostState& s) {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.ended.empty()) return s.ended;
    // 200 waits of 10 ms, about two seconds, because the connection can break shortly before the
    // process can be collected.
    for (int i = 0; s.pid > 0 && i < 200; ++i) {
        int status = 0;
        if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
            s.pid = -1;
            s.ended = "the Wine-side host ended (" + describeStatus(status) + ")";
            return s.ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Not stored in `ended`, so a later connectToHost still tries.
    return "the connection to the Wine-side host broke";
}

}  // namespace

void raiseJava(JNIEnv* env, const char* className, const std::string& message) {
    // FindClass must not be called with an exception pending, and the earlier exception is the one
    // to keep.
    if (env->ExceptionCheck()) return;
    jclass cls = env->FindClass(className);
    if (!cls) return;  // its own error is pending
    env->ThrowNew(cls, message.c_str());
    env->DeleteLocalRef(cls);
}

// Takes no lock, because start calls it while holding the mutex. The -1 left behind makes a
// repeated call, such as the one at exit after JNI_OnUnload, do nothing.
void closeHostInput() {
    HostState& s = state();
    int fd = s.input;
    s.input = -1;
    if (fd >= 0) close(fd);
}

int hostPort() { return state().port.load(); }

int connectToHost(JNIEnv* env) {
    HostState& s = state();
    {
        // Held only for the start and the checks, so threads can connect and greet side by side.
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.tried) {
            s.tried = true;
            start(s);
        }
        if (!s.failureClass.empty()) {
            raiseJava(env, s.failureClass.c_str(), s.failure);
            return -1;
        }
        if (!s.ended.empty()) {
            raiseJava(env, "java/lang/Error", "vantrell bridge: " + s.ended);
            return -1;
        }
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(s.port.load()));
    int connected = fd < 0 ? -1 : connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    while (connected != 0 && errno == EINTR)
        connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (connected != 0) {
        std::string why = std::strerror(errno);
        if (fd >= 0) close(fd);
        raiseJava(env, "java/lang/Error", "vantrell bridge: cannot connect to the Wine-side host: " + why);
        return -1;
    }
    int one = 1;
    // Small frames that each wait for an answer would otherwise be held back by the kernel to be
    // merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Writer hello(Kind::Hello);
    hello.block(s.secret.data(), static_cast<std::uint32_t>(s.secret.size()));
    std::uint32_t length = 0;
    std::uint8_t kind = 0;
    // Welcome is a four-byte length of 1 followed by the kind byte alone; anything else is a
    // refusal.
    if (!writeAll(fd, hello.frame()) || !readAll(fd, &length, 4) || length != 1 || !readAll(fd, &kind, 1) ||
        kind != static_cast<std::uint8_t>(Kind::Welcome)) {
        close(fd);
        raiseJava(env, "java/lang/Error", "vantrell bridge: the Wine-side host did not accept the connection");
        return -1;
    }
    return fd;
}

void reportHostLost(JNIEnv* env) {
    std::string how = howHostEnded(state());
    // raiseJava keeps a pending exception, so it has to be cleared for the loss of the host to be
    // reported.
    if (env->ExceptionCheck()) env->ExceptionClear();
    raiseJava(env, "java/lang/Error", "vantrell bridge: " + how + " during a native call");
}

}  // namespace jvmbridge
