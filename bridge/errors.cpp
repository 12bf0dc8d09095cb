#include "errors.h"

#include "scoped_jni.h"
#include "system_text.h"

#include <windows.h>

namespace vantrell {

namespace {

constexpr DWORD kFormatFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD kUserDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
constexpr std::size_t kTextBufferChars = kMessageChars + 1;

}  // namespace

void throwJava(JNIEnv* env, const char* className, const char* message) {
    if (env->ExceptionCheck()) return;
    LocalRef<jclass> cls(env, env->FindClass(className));
    if (!cls) return;
    env->ThrowNew(cls.get(), message);
}

void throwSystemError(JNIEnv* env, std::int32_t code, const char* prefix) {
    if (env->ExceptionCheck()) return;
    static_assert(sizeof(char16_t) == sizeof(WCHAR), "the system writes UTF-16 units");
    char16_t systemText[kTextBufferChars];
    const DWORD n = FormatMessageW(kFormatFlags, nullptr, static_cast<DWORD>(code), kUserDefaultLanguage,
                                   reinterpret_cast<LPWSTR>(systemText), static_cast<DWORD>(kTextBufferChars),
                                   nullptr);
    char16_t message[kMessageChars + 1];
    const std::size_t length = composeSystemMessage(code, n ? systemText : nullptr, n, prefix, message);
    char utf8[kMessageChars * 3 + 1];
    toModifiedUtf8(message, length, utf8);
    throwJava(env, "java/io/IOException", utf8);
}

}  // namespace vantrell
