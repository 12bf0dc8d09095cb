#include "session.h"

#include <cstdio>
#include <cstring>

namespace jvmhost {

using jvmbridge::Kind;
using jvmbridge::Reader;
using jvmbridge::Writer;

Session::Session(SOCKET socket) : socket_(socket), env_{forwardingTable(), this} {
    BOOL noDelay = TRUE;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
}

Session::~Session() { closesocket(socket_); }

bool Session::receiveExact(void* p, std::size_t n) {
    auto* b = static_cast<char*>(p);
    while (n > 0) {
        if (inStart_ == inEnd_) {
            int got = recv(socket_, inBuffer_.data(), static_cast<int>(inBuffer_.size()), 0);
            if (got <= 0) return false;
            inStart_ = 0;
            inEnd_ = static_cast<std::size_t>(got);
        }
        std::size_t part = inEnd_ - inStart_ < n ? inEnd_ - inStart_ : n;
        std::memcpy(b, inBuffer_.data() + inStart_, part);
        inStart_ += part;
        b += part;
        n -= part;
    }
    return true;
}

bool Session::receive(std::vector<std::uint8_t>& frame) {
    std::uint32_t n = 0;
    if (lost_ || !receiveExact(&n, 4) || n == 0 || n > jvmbridge::kMaxFrame) return lost_ = true, false;
    frame.resize(n);
    if (!receiveExact(frame.data(), n)) return lost_ = true, false;
    return true;
}

bool Session::send(Writer& w) {
    if (lost_) return false;
    const auto& f = w.frame();
    const char* p = reinterpret_cast<const char*>(f.data());
    std::size_t n = f.size();
    while (n > 0) {
        int sent = ::send(socket_, p, static_cast<int>(n), 0);
        if (sent <= 0) return lost_ = true, false;
        p += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool Session::greet(const std::string& secret) {
    // Read only as much as a greeting may be before anything is trusted.
    std::uint32_t n = 0;
    if (!receiveExact(&n, 4) || n != 1 + 4 + jvmbridge::kSecretLength) return false;
    std::uint8_t body[1 + 4 + jvmbridge::kSecretLength];
    if (!receiveExact(body, n)) return false;
    Reader r(body, n);
    if (r.u8() != static_cast<std::uint8_t>(Kind::Hello)) return false;
    std::uint32_t length = 0;
    const std::uint8_t* offered = r.block(length);
    if (!offered || length != secret.size()) return false;
    unsigned char difference = 0;
    for (std::uint32_t i = 0; i < length; ++i)
        difference = static_cast<unsigned char>(difference | (offered[i] ^ static_cast<unsigned char>(secret[i])));
    if (difference != 0) return false;
    Writer welcome(Kind::Welcome);
    return send(welcome);
}

void Session::serve() {
    std::vector<std::uint8_t> frame;
    while (receive(frame)) {
        Reader r(frame.data(), frame.size());
        if (r.u8() != static_cast<std::uint8_t>(Kind::Call)) return;
        runNative(r);
    }
}

void Session::runNative(Reader& r) {
    unsigned index = r.u16();
    unsigned count = r.u8();
    std::uint64_t words[16] = {};
    if (count > 16) count = 16;
    for (unsigned i = 0; i < count; ++i) words[i] = r.u64();
    bool known = false;
    std::uint64_t result = 0;
    ++depth_;
    if (!r.failed()) result = invokeNative(index, env(), words, count, known);
    // What the native left held goes with it (the Linux side reports it).
    for (auto it = held_.begin(); it != held_.end();) it = it->second->depth >= depth_ ? held_.erase(it) : ++it;
    --depth_;
    if (!known) {
        Writer w(Kind::Request, jvmbridge::Op::Unsupported);
        w.text("vantrell bridge: the host does not know this native");
        request(w);
    }
    Writer ret(Kind::Return);
    ret.u64(result);
    send(ret);
}

std::uint64_t Session::request(Writer& w, Reply* reply) {
    if (!send(w)) return 0;
    std::vector<std::uint8_t> frame;
    while (receive(frame)) {
        Reader r(frame.data(), frame.size());
        auto kind = static_cast<Kind>(r.u8());
        if (kind == Kind::Call) {
            runNative(r);
            continue;
        }
        if (kind != Kind::Reply) break;
        std::uint64_t value = r.u64();
        if (reply) {
            reply->frame = std::move(frame);
            reply->rest = Reader(reply->frame.data() + 9, reply->frame.size() - 9);
            reply->value = value;
        }
        return value;
    }
    lost_ = true;
    return 0;
}

void Session::post(Writer& w) { send(w); }

void* Session::hold(std::uint64_t handle, char type, const std::uint8_t* bytes, std::uint32_t count,
                    std::uint32_t room) {
    auto held = std::make_unique<Held>();
    held->handle = handle;
    held->type = type;
    held->bytes = count;
    held->data.reset(new (std::nothrow) std::uint8_t[room > count ? room : count + 1]());
    held->depth = depth_;
    if (!held->data) return nullptr;
    if (count) std::memcpy(held->data.get(), bytes, count);
    void* address = held->data.get();
    held_[address] = std::move(held);
    return address;
}

Session::Held* Session::find(const void* address, char type) {
    auto it = held_.find(address);
    return it == held_.end() || it->second->type != type ? nullptr : it->second.get();
}

void Session::drop(const void* address) { held_.erase(address); }

}  // namespace jvmhost
