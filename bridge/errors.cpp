#include "errors.h"

#include "scoped_jni.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace vantrell {

namespace {

constexpr DWORD kFormatFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD kUserDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
constexpr std::size_t kTextBufferChars = kMessageChars + 1;

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Appends ASCII or UTF-16 text to out[0..kMessageChars), cutting at the bound.
class MessageWriter {
public:
    explicit MessageWriter(wchar_t (&out)[kMessageChars + 1]) : out_(out) {}
    void ascii(const char* text) {
        for (; *text && n_ < kMessageChars; ++text) out_[n_++] = static_cast<unsigned char>(*text);
    }
    void wide(const wchar_t* text, std::size_t length) {
        for (std::size_t i = 0; i < length && n_ < kMessageChars; ++i) out_[n_++] = text[i];
    }
    std::size_t finish() {
        // A cut through a surrogate pair would leave half a character.
        if (n_ == kMessageChars && isHighSurrogate(out_[n_ - 1])) --n_;
        out_[n_] = L'\0';
        return n_;
    }

private:
    wchar_t (&out_)[kMessageChars + 1];
    std::size_t n_ = 0;
};

}  // namespace

void throwJava(JNIEnv* env, const char* className, const char* message) {
    if (env->ExceptionCheck()) return;
    LocalRef<jclass> cls(env, env->FindClass(className));
    if (!cls) return;
    env->ThrowNew(cls.get(), message);
}

std::size_t trimSystemText(const wchar_t* text, std::size_t n) {
    if (n > 2 && text[n - 2] == L'\r' && text[n - 1] == L'\n') n -= 2;
    if (n > 1 && text[n - 1] == L'.') n -= 1;
    return n;
}

std::size_t composeSystemMessage(std::int32_t code, const wchar_t* systemText, std::size_t systemLength,
                                 const char* prefix, wchar_t (&out)[kMessageChars + 1]) {
    MessageWriter message(out);
    if (prefix) {
        message.ascii(prefix);
        message.ascii(" '");
    }
    if (systemText && systemLength > 0) {
        message.wide(systemText, trimSystemText(systemText, systemLength));
    } else {
        char unknown[48];
        std::snprintf(unknown, sizeof unknown, "Unknown error code [%ld]", static_cast<long>(code));
        message.ascii(unknown);
    }
    if (prefix) message.ascii("'");
    return message.finish();
}

std::size_t toModifiedUtf8(const wchar_t* text, std::size_t length, char* out) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned c = static_cast<unsigned short>(text[i]);
        if (c != 0 && c < 0x80) {
            out[n++] = static_cast<char>(c);
        } else if (c < 0x800) {  // U+0000 too, as modified UTF-8 requires
            out[n++] = static_cast<char>(0xC0 | (c >> 6));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {  // surrogates are encoded one by one
            out[n++] = static_cast<char>(0xE0 | (c >> 12));
            out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out[n] = '\0';
    return n;
}

void throwSystemError(JNIEnv* env, std::int32_t code, const char* prefix) {
    if (env->ExceptionCheck()) return;
    wchar_t systemText[kTextBufferChars];
    const DWORD n = FormatMessageW(kFormatFlags, nullptr, static_cast<DWORD>(code), kUserDefaultLanguage,
                                   systemText, static_cast<DWORD>(kTextBufferChars), nullptr);
    wchar_t message[kMessageChars + 1];
    const std::size_t length = composeSystemMessage(code, n ? systemText : nullptr, n, prefix, message);
    char utf8[kMessageChars * 3 + 1];
    toModifiedUtf8(message, length, utf8);
    throwJava(env, "java/io/IOException", utf8);
}

}  // namespace vantrell
