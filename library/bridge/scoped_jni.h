// Scope objects for what a native borrows from the VM: local references,
// string characters, long[] elements, each released on every path; and the
// global references that are never released.
#pragma once

#include <jni.h>

#include <cstddef>

namespace vantrell {

// A local reference owned alone: deleted when the owner goes, handed on by
// moving. A moved-from LocalRef is empty.
template <class T = jobject>
class LocalRef {
public:
    explicit LocalRef(JNIEnv* env, T ref = nullptr) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(); }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& o) noexcept : env_(o.env_), ref_(o.release()) {}
    LocalRef& operator=(LocalRef&& o) noexcept {
        if (this != &o) {
            reset(o.release());
            env_ = o.env_;
        }
        return *this;
    }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    // Deletes the reference held, then holds `ref`.
    void reset(T ref = nullptr) {
        if (ref_) env_->DeleteLocalRef(ref_);
        ref_ = ref;
    }
    // Hands the reference to the caller, who then owns it (a native's
    // result goes to the VM this way).
    [[nodiscard]] T release() {
        T r = ref_;
        ref_ = nullptr;
        return r;
    }

private:
    JNIEnv* env_;
    T ref_;
};

// A global reference that is never deleted: it stays valid on every thread
// for the life of the process (the library has no tear-down). Copies share
// the one reference; nothing is released when they go.
template <class T>
class PermanentGlobalRef {
public:
    constexpr PermanentGlobalRef() = default;
    // Takes a global reference made by NewGlobalRef.
    constexpr explicit PermanentGlobalRef(T global) : ref_(global) {}
    // The global reference of `local`; empty when the VM could not make one.
    static PermanentGlobalRef make(JNIEnv* env, T local) {
        return PermanentGlobalRef(static_cast<T>(env->NewGlobalRef(local)));
    }
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    T ref_ = nullptr;
};

// The UTF-16 characters of a Java string (GetStringChars), not
// zero-terminated: use length().
class StringChars {
public:
    StringChars(JNIEnv* env, jstring str)
        : env_(env),
          str_(str),
          chars_(str ? env->GetStringChars(str, nullptr) : nullptr),
          length_(chars_ ? static_cast<std::size_t>(env->GetStringLength(str)) : 0) {}
    ~StringChars() {
        if (chars_) env_->ReleaseStringChars(str_, chars_);
    }
    StringChars(const StringChars&) = delete;
    StringChars& operator=(const StringChars&) = delete;
    explicit operator bool() const { return chars_ != nullptr; }
    const wchar_t* data() const { return reinterpret_cast<const wchar_t*>(chars_); }
    std::size_t length() const { return length_; }

private:
    JNIEnv* env_;
    jstring str_;
    const jchar* chars_;
    std::size_t length_;
};

class LongArrayElements {
public:
    LongArrayElements(JNIEnv* env, jlongArray array)
        : env_(env), array_(array), elements_(env->GetLongArrayElements(array, nullptr)) {}
    ~LongArrayElements() {
        if (elements_) env_->ReleaseLongArrayElements(array_, elements_, JNI_ABORT);
    }
    LongArrayElements(const LongArrayElements&) = delete;
    LongArrayElements& operator=(const LongArrayElements&) = delete;
    explicit operator bool() const { return elements_ != nullptr; }
    const jlong* data() const { return elements_; }

private:
    JNIEnv* env_;
    jlongArray array_;
    jlong* elements_;
};

}  // namespace vantrell
