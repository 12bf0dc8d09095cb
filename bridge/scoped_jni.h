// Scope objects for what a native borrows from the VM: local references,
// string characters, long[] elements. Each releases on every path.
#pragma once

#include <jni.h>

#include <cstddef>

namespace vantrell {

template <class T = jobject>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    void reset() {
        if (ref_) env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }
    T release() {
        T r = ref_;
        ref_ = nullptr;
        return r;
    }

private:
    JNIEnv* env_;
    T ref_;
};

// The UTF-16 characters of a Java string (GetStringChars), not
// zero-terminated: use length().
class StringChars {
public:
    StringChars(JNIEnv* env, jstring str)
        : env_(env), str_(str), chars_(str ? env->GetStringChars(str, nullptr) : nullptr),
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
