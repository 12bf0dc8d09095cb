#include "errors.h"

#include "scoped_jni.h"
#include "system_text.h"

#include <windows.h>

namespace vantrell {

namespace {

constexpr DWORD kFormatFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD kUserDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
constexpr std::size_t kTextBufferChars = kMessageChars + 1;

constexpr char kNullPointerException[] = "java/lang/NullPointerException";
constexpr char kIllegalArgumentException[] = "java/lang/IllegalArgumentException";
constexpr char kIllegalStateException[] = "java/lang/IllegalStateException";
constexpr char kOutOfMemoryError[] = "java/lang/OutOfMemoryError";
constexpr char kIOException[] = "java/io/IOException";
constexpr char kUnsupportedOperationException[] = "java/lang/UnsupportedOperationException";

}  // namespace

Raised throwJava(JNIEnv* env, const char* className, const char* message) {
    if (env->ExceptionCheck()) return {};
    LocalRef<jclass> cls(env, env->FindClass(className));
    if (!cls) return {};
    env->ThrowNew(cls.get(), message);
    return {};
}

Raised throwSystemError(JNIEnv* env, std::int32_t code, const char* prefix) {
    if (env->ExceptionCheck()) return {};
    static_assert(sizeof(char16_t) == sizeof(WCHAR), "the system writes UTF-16 units");
    char16_t systemText[kTextBufferChars];
    const DWORD n = FormatMessageW(kFormatFlags, nullptr, static_cast<DWORD>(code), kUserDefaultLanguage,
                                   reinterpret_cast<LPWSTR>(systemText), static_cast<DWORD>(kTextBufferChars), nullptr);
    char16_t message[kMessageChars + 1];
    const std::size_t length = composeSystemMessage(code, n ? systemText : nullptr, n, prefix, message);
    char utf8[kMessageChars * 3 + 1];
    toModifiedUtf8(message, length, utf8);
    return throwJava(env, kIOException, utf8);
}

Raised throwLastError(JNIEnv* env, const char* prefix) {
    const DWORD code = GetLastError();
    return throwSystemError(env, static_cast<std::int32_t>(code), prefix);
}

Raised throwNullPointer(JNIEnv* env, const char* message) { return throwJava(env, kNullPointerException, message); }

Raised throwIllegalArgument(JNIEnv* env, const char* message) {
    return throwJava(env, kIllegalArgumentException, message);
}

Raised throwIllegalState(JNIEnv* env, const char* message) { return throwJava(env, kIllegalStateException, message); }

Raised throwOutOfMemory(JNIEnv* env, const char* message) { return throwJava(env, kOutOfMemoryError, message); }

Raised throwIOException(JNIEnv* env, const char* message) { return throwJava(env, kIOException, message); }

Raised throwUnsupportedOperation(JNIEnv* env, const char* message) {
    return throwJava(env, kUnsupportedOperationException, message);
}

bool requireSucceeded(JNIEnv* env, std::int32_t hr, const char* prefix) {
    if (hr >= 0) return true;
    return throwSystemError(env, hr, prefix);
}

}  // namespace vantrell
