// What the suite's natives share: Java strings and string arrays, raising a
// Java exception, a global reference owned by a scope.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace suite {

std::wstring javaString(JNIEnv* env, jstring text);
// Null with an exception pending when the array cannot be made.
jobjectArray javaStrings(JNIEnv* env, const std::vector<std::wstring>& texts);
void raise(JNIEnv* env, const char* exceptionClass, const std::string& message);

class GlobalRef {
public:
    GlobalRef(JNIEnv* env, jobject object) : env_(env), ref_(object ? env->NewGlobalRef(object) : nullptr) {}
    // Takes over a global reference made elsewhere.
    struct Adopt {};
    GlobalRef(JNIEnv* env, jobject global, Adopt) : env_(env), ref_(global) {}
    ~GlobalRef() {
        if (ref_) env_->DeleteGlobalRef(ref_);
    }
    GlobalRef(const GlobalRef&) = delete;
    GlobalRef& operator=(const GlobalRef&) = delete;
    jobject get() const { return ref_; }

private:
    JNIEnv* env_;
    jobject ref_;
};

}  // namespace suite
