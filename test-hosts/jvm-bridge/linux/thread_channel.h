// The calling Java thread's connection to the host, and what the thread
// has handed to the DLL: its local references (in frames, one per native
// call and per PushLocalFrame) and the string characters and array
// elements it holds for the DLL until they are released.
#pragma once

#include "protocol.h"
#include "references.h"

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace jvmbridge {

struct HeldElements {
    jobject owner = nullptr;  // the string or array (for a release the DLL never made)
    void* elements = nullptr;
    char type = 0;          // 'T' string characters, else the element letter
    std::size_t frame = 0;  // the native frame that got them
    std::size_t bytes = 0;
};

class ThreadChannel {
public:
    ~ThreadChannel();
    ThreadChannel(const ThreadChannel&) = delete;
    ThreadChannel& operator=(const ThreadChannel&) = delete;
    // The calling thread's channel, connected on first use; null with a
    // Java error raised when there is no host to talk to.
    static ThreadChannel* forThread(JNIEnv* env);

    bool send(Writer& w);
    // Serves the host's requests until the Return of the current call
    // arrives; false when the connection broke.
    bool awaitReturn(std::uint64_t& result);

    // A native call's frame on this thread.
    void enterNative(JNIEnv* env);
    void leaveNative(const char* method);

    JNIEnv* env() const { return env_; }
    LocalRefs& locals() { return locals_; }
    // The reference a wire id stands for, global or a local of this thread
    // (null for 0); false when the id is not live.
    bool resolve(std::uint32_t id, jobject& ref) const {
        ref = nullptr;
        return id == 0 || (refTag(id) == GlobalTag ? globals::get(id, ref) : locals_.get(id, ref));
    }
    std::uint64_t hold(jobject owner, void* elements, char type, std::size_t bytes);
    bool takeHeld(std::uint64_t handle, char type, HeldElements& out, bool keep);
    // True when the DLL pushed a local frame in the current native.
    bool inPushedFrame() const { return !nativeFrames_.empty() && locals_.frames() > nativeFrames_.back() + 1; }

private:
    explicit ThreadChannel(int fd) : fd_(fd) {}
    bool receive(std::vector<std::uint8_t>& frame);

    int fd_;
    JNIEnv* env_ = nullptr;
    LocalRefs locals_;
    std::vector<std::size_t> nativeFrames_;  // locals_.frames() at each native's start
    std::vector<HeldElements> held_;
};

// Executes one JNI request on the calling thread (requests.cpp); the reply
// is written to `reply` (ignored for posted requests).
void executeRequest(ThreadChannel& channel, Op op, Reader& in, Writer& reply);
// Gives held characters or elements back to the JVM.
void releaseHeld(JNIEnv* env, const HeldElements& held, jint mode);

struct Counters {
    std::atomic<std::uint64_t> nativeCalls{0};
    std::atomic<std::uint64_t> jniCalls{0};
};
Counters& counters();

}  // namespace jvmbridge
