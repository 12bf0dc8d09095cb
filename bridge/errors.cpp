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
                                   reinterpret_cast<LPWSTR>(systemText), static_cast<DWORD>(kTextBufferChars), nullptr);
    char16_t message[kMessageChars + 1];
    const std::size_t length = composeSystemMessage(code, n ? systemText : nullptr, n, prefix, message);
    char utf8[kMessageChars * 3 + 1];
    toModifiedUtf8(message, length, utf8);
    throwJava(env, kIOException, utf8);
}

void throwLastError(JNIEnv* env, const char* prefix) {
    const DWORD code = GetLastError();
    throwSystemError(env, static_cast<std::int32_t>(code), prefix);
}

void throwNullPointer(JNIEnv* env, const char* message) { throwJava(env, kNullPointerException, message); }

void throwIllegalArgument(JNIEnv* env, const char* message) { throwJava(env, kIllegalArgumentException, message); }

void throwIllegalState(JNIEnv* env, const char* message) { throwJava(env, kIllegalStateException, message); }

void throwOutOfMemory(JNIEnv* env, const char* message) { throwJava(env, kOutOfMemoryError, message); }

void throwIOException(JNIEnv* env, const char* message) { throwJava(env, kIOException, message); }

void throwUnsupportedOperation(JNIEnv* env, const char* message) {
    throwJava(env, kUnsupportedOperationException, message);
}

}  // namespace vantrell
