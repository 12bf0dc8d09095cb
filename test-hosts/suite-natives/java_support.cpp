#include "java_support.h"

namespace suite {

std::wstring javaString(JNIEnv* env, jstring text) {
    if (!text) return std::wstring();
    const jsize length = env->GetStringLength(text);
    std::wstring copy(static_cast<size_t>(length), L'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&copy[0]));
    return copy;
}

jobjectArray javaStrings(JNIEnv* env, const std::vector<std::wstring>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) return nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
        jstring element =
            env->NewString(reinterpret_cast<const jchar*>(texts[i].data()), static_cast<jsize>(texts[i].size()));
        if (!element) return nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        env->DeleteLocalRef(element);
    }
    return array;
}

void raise(JNIEnv* env, const char* exceptionClass, const std::string& message) {
    if (env->ExceptionCheck()) return;
    jclass cls = env->FindClass(exceptionClass);
    if (cls) env->ThrowNew(cls, message.c_str());
}

}  // namespace suite
