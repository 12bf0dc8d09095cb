// Scope objects for the references at the boundary and what a native
// borrows from the VM: owned local references, borrowed references, string
// characters, long[] elements, each released on every path; and the global
// references that are never released.
#pragma once

#include <jni.h>

#include <cstddef>
#include <type_traits>

namespace vantrell {

// A local reference owned alone: deleted when the owner goes, handed on by
// moving. A moved-from LocalRef is empty, and so is one made without the
// environment (a raise's result, errors.h), which holds nothing until a
// LocalRef is moved onto it. A routine's object result is one: the export
// releases it to the VM.
template <class T = jobject>
class LocalRef {
public:
    LocalRef() = default;
    explicit LocalRef(JNIEnv* env, T ref = nullptr) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(); }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& o) noexcept : env_(o.env_), ref_(o.release()) {}
    LocalRef& operator=(LocalRef&& o) noexcept {
        if (this != &o) {
            reset(o.release());
            if (o.env_) env_ = o.env_;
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
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

// A reference lent for the length of a call: a native's object parameter
// (the caller's), or what an owner holds, passed on. Read through get();
// it can be neither deleted nor taken over, having no owner's operations
// and making no LocalRef.
template <class T = jobject>
class Borrowed {
public:
    explicit Borrowed(T ref) : ref_(ref) {}
    template <class U, class = std::enable_if_t<std::is_convertible<U, T>::value>>
    Borrowed(Borrowed<U> other) : ref_(other.get()) {}  // a narrower type lent on
    template <class U, class = std::enable_if_t<std::is_convertible<U, T>::value>>
    Borrowed(const LocalRef<U>& owner) : ref_(owner.get()) {}  // the owner lends
    // An owner about to go lends nothing.
    template <class U>
    Borrowed(LocalRef<U>&&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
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
    StringChars(JNIEnv* env, Borrowed<jstring> string)
        : env_(env),
          str_(string.get()),
          chars_(str_ ? env->GetStringChars(str_, nullptr) : nullptr),
          length_(chars_ ? static_cast<std::size_t>(env->GetStringLength(str_)) : 0) {}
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
    LongArrayElements(JNIEnv* env, Borrowed<jlongArray> array)
        : env_(env), array_(array.get()), elements_(env->GetLongArrayElements(array_, nullptr)) {}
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
