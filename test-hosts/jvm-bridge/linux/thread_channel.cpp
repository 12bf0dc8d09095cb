#include "thread_channel.h"

#include "host_process.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace jvmbridge {
namespace {

// Ends with the thread: the connection closes, and the host's thread for it
// ends too.
thread_local std::unique_ptr<ThreadChannel> current;

}  // namespace

Counters& counters() {
    static Counters c;
    return c;
}

ThreadChannel::~ThreadChannel() {
    if (fd_ >= 0) close(fd_);
}

ThreadChannel* ThreadChannel::forThread(JNIEnv* env) {
    if (!current) {
        int fd = connectToHost(env);
        if (fd < 0) return nullptr;
        current.reset(new ThreadChannel(fd));
    }
    return current.get();
}

bool ThreadChannel::send(Writer& w) {
    const auto& bytes = w.frame();
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ThreadChannel::receive(std::vector<std::uint8_t>& frame) {
    auto readAll = [this](void* p, std::size_t n) {
        auto* b = static_cast<std::uint8_t*>(p);
        while (n > 0) {
            ssize_t got = ::recv(fd_, b, n, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            b += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    };
    std::uint32_t n = 0;
    if (!readAll(&n, 4) || n == 0 || n > kMaxFrame) return false;
    frame.resize(n);
    return readAll(frame.data(), n);
}

bool ThreadChannel::awaitReturn(std::uint64_t& result) {
    std::vector<std::uint8_t> frame;
    for (;;) {
        if (!receive(frame)) return false;
        Reader in(frame.data(), frame.size());
        auto kind = static_cast<Kind>(in.u8());
        if (kind == Kind::Return) {
            result = in.u64();
            return !in.failed();
        }
        if (kind != Kind::Request) return false;
        auto op = static_cast<Op>(in.u8());
        counters().jniCalls.fetch_add(1, std::memory_order_relaxed);
        Writer reply(Kind::Reply);
        executeRequest(*this, op, in, reply);
        if (!isPosted(op) && !send(reply)) return false;
    }
}

void ThreadChannel::enterNative(JNIEnv* env) {
    env_ = env;
    nativeFrames_.push_back(locals_.frames());
    locals_.pushFrame();
}

void ThreadChannel::leaveNative(const char* method) {
    const std::size_t depth = nativeFrames_.size();
    // What the DLL still holds is released here, and said: the JVM would
    // keep it pinned or copied for ever.
    for (std::size_t i = held_.size(); i-- > 0;) {
        HeldElements& h = held_[i];
        if (!h.elements || h.frame < depth) continue;
        std::fprintf(stderr, "WARNING in vantrell bridge: %s returned without releasing %s\n", method,
                     h.type == 'T' ? "string characters" : "array elements");
        releaseHeld(env_, h, JNI_ABORT);
        h.elements = nullptr;
    }
    while (!held_.empty() && !held_.back().elements) held_.pop_back();
    // Frames the DLL pushed and never popped end with the native, as in the JVM.
    while (locals_.frames() > nativeFrames_.back()) locals_.popFrame();
    nativeFrames_.pop_back();
}

std::uint64_t ThreadChannel::hold(jobject owner, void* elements, char type, std::size_t bytes) {
    held_.push_back(HeldElements{owner, elements, type, nativeFrames_.size(), bytes});
    return held_.size();
}

bool ThreadChannel::takeHeld(std::uint64_t handle, char type, HeldElements& out, bool keep) {
    if (handle == 0 || handle > held_.size()) return false;
    HeldElements& h = held_[handle - 1];
    if (!h.elements || h.type != type) return false;
    out = h;
    if (!keep) {
        h.elements = nullptr;
        while (!held_.empty() && !held_.back().elements) held_.pop_back();
    }
    return true;
}

}  // namespace jvmbridge
