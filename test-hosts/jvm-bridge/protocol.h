// The wire between the Linux JNI library and the Wine-side host: one
// loopback TCP connection per Java thread, carrying frames of a 32-bit
// little-endian length followed by the body. The first byte of a body is
// its Kind.
//
//   Linux -> host   Hello (the secret), Call (a native), Reply (to a Request)
//   host -> Linux   Welcome, Return (of a native), Request (a JNI function)
//
// Either side may receive a nested Call or Request while it waits for a
// Reply or Return: a Java method called by the library may itself call a
// native, and that native's JNI calls come back on the same connection.
// Both sides compile this header: plain C++17 and the support layer's
// call arguments (over jni.h), no system headers.
#pragma once

#include "call_arguments.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace jvmbridge {

enum class Kind : std::uint8_t { Hello = 1, Welcome, Call, Return, Request, Reply };

// The JNI functions carried. Requests marked "posted" in isPosted() get no
// Reply: their effects are ordered by the connection, and an error they meet
// is raised as a Java exception that the next ExceptionCheck sees.
enum class Op : std::uint8_t {
    GetVersion,
    FindClass,
    Throw,
    ThrowNew,
    ExceptionOccurred,
    ExceptionDescribe,
    ExceptionClear,
    ExceptionCheck,
    PushLocalFrame,
    PopLocalFrame,
    NewGlobalRef,
    DeleteGlobalRef,
    DeleteLocalRef,
    IsSameObject,
    NewLocalRef,
    EnsureLocalCapacity,
    GetObjectClass,
    IsInstanceOf,
    GetMethodID,
    CallMethod,  // result type letter, object, method, arguments
    NewObject,   // class, constructor, arguments
    NewString,
    GetStringLength,
    GetStringChars,
    ReleaseStringChars,
    GetArrayLength,
    NewObjectArray,
    GetObjectArrayElement,
    SetObjectArrayElement,
    NewPrimitiveArray,          // element letter, length
    GetPrimitiveArrayElements,  // element letter, array
    ReleasePrimitiveArrayElements,
    Unsupported,  // a JNI function the host does not carry: raises java.lang.Error
    Count
};

inline const char* opName(Op op) {
    static const char* const names[] = {"GetVersion",
                                        "FindClass",
                                        "Throw",
                                        "ThrowNew",
                                        "ExceptionOccurred",
                                        "ExceptionDescribe",
                                        "ExceptionClear",
                                        "ExceptionCheck",
                                        "PushLocalFrame",
                                        "PopLocalFrame",
                                        "NewGlobalRef",
                                        "DeleteGlobalRef",
                                        "DeleteLocalRef",
                                        "IsSameObject",
                                        "NewLocalRef",
                                        "EnsureLocalCapacity",
                                        "GetObjectClass",
                                        "IsInstanceOf",
                                        "GetMethodID",
                                        "CallMethod",
                                        "NewObject",
                                        "NewString",
                                        "GetStringLength",
                                        "GetStringChars",
                                        "ReleaseStringChars",
                                        "GetArrayLength",
                                        "NewObjectArray",
                                        "GetObjectArrayElement",
                                        "SetObjectArrayElement",
                                        "NewPrimitiveArray",
                                        "GetPrimitiveArrayElements",
                                        "ReleasePrimitiveArrayElements",
                                        "Unsupported"};
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<int>(Op::Count), "one name per op");
    return static_cast<int>(op) < static_cast<int>(Op::Count) ? names[static_cast<int>(op)] : "?";
}

inline bool isPosted(Op op) {
    switch (op) {
    case Op::ExceptionDescribe:
    case Op::ExceptionClear:
    case Op::DeleteGlobalRef:
    case Op::DeleteLocalRef:
    case Op::ReleaseStringChars:
    case Op::SetObjectArrayElement:
    case Op::ReleasePrimitiveArrayElements: return true;
    default: return false;
    }
}

// Size in bytes of a primitive array element, by signature letter; 0 for
// anything else.
inline int elementSize(char type) {
    switch (type) {
    case 'Z':
    case 'B': return 1;
    case 'C':
    case 'S': return 2;
    case 'I':
    case 'F': return 4;
    case 'J':
    case 'D': return 8;
    default: return 0;
    }
}

// References and method ids cross as small nonzero numbers: index + 1,
// shifted, with the kind in the two low bits. 0 is null.
enum RefTag : std::uint32_t { LocalTag = 1, GlobalTag = 2 };
inline std::uint32_t makeRefId(std::uint32_t index, RefTag tag) { return ((index + 1) << 2) | tag; }
inline RefTag refTag(std::uint32_t id) { return static_cast<RefTag>(id & 3); }
inline std::uint32_t refIndex(std::uint32_t id) { return (id >> 2) - 1; }

constexpr std::uint32_t kMaxFrame = 256u << 20;
constexpr std::size_t kSecretLength = 32;

// A frame being built: room for the length first, then the body.
class Writer {
public:
    explicit Writer(Kind kind) {
        bytes_.reserve(64);
        const std::uint8_t head[5] = {0, 0, 0, 0, static_cast<std::uint8_t>(kind)};
        bytes_.assign(head, head + 5);
    }
    Writer(Kind kind, Op op) : Writer(kind) { u8(static_cast<std::uint8_t>(op)); }
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) { raw(&v, 2); }
    void u32(std::uint32_t v) { raw(&v, 4); }
    void u64(std::uint64_t v) { raw(&v, 8); }
    void raw(const void* p, std::size_t n) {
        auto b = static_cast<const std::uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void block(const void* p, std::uint32_t n) {
        u32(n);
        raw(p, n);
    }
    void text(const char* s) { block(s, s ? static_cast<std::uint32_t>(std::strlen(s)) : 0); }
    // The whole frame, its length filled in.
    const std::vector<std::uint8_t>& frame() {
        std::uint32_t n = static_cast<std::uint32_t>(bytes_.size() - 4);
        std::memcpy(bytes_.data(), &n, 4);
        return bytes_;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a body; a read past its end sets failed() and yields zeros.
class Reader {
public:
    Reader() = default;
    Reader(const std::uint8_t* p, std::size_t n) : p_(p), end_(p + n) {}
    std::uint8_t u8() {
        std::uint8_t v = 0;
        raw(&v, 1);
        return v;
    }
    std::uint16_t u16() {
        std::uint16_t v = 0;
        raw(&v, 2);
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        raw(&v, 4);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        raw(&v, 8);
        return v;
    }
    void raw(void* out, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) {
            failed_ = true;
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, p_, n);
        p_ += n;
    }
    // A length-prefixed block: its bytes stay in the frame.
    const std::uint8_t* block(std::uint32_t& n) {
        n = u32();
        if (static_cast<std::size_t>(end_ - p_) < n) {
            failed_ = true;
            n = 0;
            return nullptr;
        }
        const std::uint8_t* b = p_;
        p_ += n;
        return b;
    }
    std::string text() {
        std::uint32_t n = 0;
        const std::uint8_t* b = block(n);
        return std::string(reinterpret_cast<const char*>(b ? b : reinterpret_cast<const std::uint8_t*>("")), n);
    }
    bool failed() const { return failed_; }

private:
    const std::uint8_t* p_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool failed_ = false;
};

// A Java value crosses as its signature letter and 64 bits
// (call_arguments.h: valueBits, valueFromBits).
using jnicodec::bitsDouble;
using jnicodec::doubleBits;

}  // namespace jvmbridge
