// One connection from the Linux side: the Java thread's native calls run
// here, on this connection's own thread, with a JNIEnv whose every function
// is a request back to that same Java thread.
#pragma once

#include "protocol.h"

#include <winsock2.h>
#include <jni.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jvmhost {

class Session;

// The environment handed to the DLL: the function table first, as JNI
// requires, then the connection it speaks for.
struct ForwardingEnv {
    const JNINativeInterface_* functions;
    Session* session;
};

// A received Reply: its value and the rest of its body.
struct Reply {
    std::vector<std::uint8_t> frame;
    jvmbridge::Reader rest;
    std::uint64_t value = 0;
};

class Session {
public:
    explicit Session(SOCKET socket);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Checks the peer's secret and welcomes it; false: refused.
    bool greet(const std::string& secret);
    // Serves native calls until the peer goes away.
    void serve();

    JNIEnv* env() { return reinterpret_cast<JNIEnv*>(&env_); }
    static Session& of(JNIEnv* env) { return *reinterpret_cast<ForwardingEnv*>(env)->session; }

    // A request that waits for its reply (nested calls are served while it
    // waits). Once the peer is gone every answer is 0 and lost() is true.
    std::uint64_t request(jvmbridge::Writer& w, Reply* reply = nullptr);
    void post(jvmbridge::Writer& w);
    bool lost() const { return lost_; }

    // Buffers handed to the DLL by Get<...>Chars/Elements, by address.
    struct Held {
        std::uint64_t handle = 0;
        char type = 'T';  // 'T' for string characters, else the element letter
        std::uint32_t bytes = 0;
        std::unique_ptr<std::uint8_t[]> data;
        int depth = 0;
    };
    void* hold(std::uint64_t handle, char type, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t room);
    Held* find(const void* address, char type);
    void drop(const void* address);

private:
    bool send(jvmbridge::Writer& w);
    bool receive(std::vector<std::uint8_t>& frame);
    bool receiveExact(void* p, std::size_t n);
    void runNative(jvmbridge::Reader& r);

    SOCKET socket_;
    ForwardingEnv env_;
    bool lost_ = false;
    int depth_ = 0;
    std::map<const void*, std::unique_ptr<Held>> held_;
    // Received bytes not read yet: one recv often brings several frames, and
    // each recv is costly under Wine.
    std::vector<char> inBuffer_ = std::vector<char>(std::size_t{64} * 1024);
    std::size_t inStart_ = 0, inEnd_ = 0;
};

// The table of the forwarding environment (forwarding_env.cpp).
const JNINativeInterface_* forwardingTable();

// The DLL's natives in wire order (natives.cpp); false with a message on
// stderr when one is missing.
bool resolveNatives();
std::uint64_t invokeNative(unsigned index, JNIEnv* env, const std::uint64_t* words, unsigned count, bool& known);

}  // namespace jvmhost
