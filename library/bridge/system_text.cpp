#include "system_text.h"

#include <cstdio>

namespace vantrell {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Appends ASCII or UTF-16 text to out[0..kMessageChars), cutting at the bound.
class MessageWriter {
public:
    explicit MessageWriter(char16_t (&out)[kMessageChars + 1]) : out_(out) {}
    void ascii(const char* text) {
        for (; *text && n_ < kMessageChars; ++text) out_[n_++] = static_cast<unsigned char>(*text);
    }
    void wide(const char16_t* text, std::size_t length) {
        for (std::size_t i = 0; i < length && n_ < kMessageChars; ++i) out_[n_++] = text[i];
    }
    std::size_t finish() {
        // A cut through a surrogate pair would leave half a character.
        if (n_ == kMessageChars && isHighSurrogate(out_[n_ - 1])) --n_;
        out_[n_] = u'\0';
        return n_;
    }

private:
    char16_t (&out_)[kMessageChars + 1];
    std::size_t n_ = 0;
};

}  // namespace

std::size_t trimSystemText(const char16_t* text, std::size_t n) {
    if (n > 2 && text[n - 2] == u'\r' && text[n - 1] == u'\n') n -= 2;
    if (n > 1 && text[n - 1] == u'.') n -= 1;
    return n;
}

std::size_t composeSystemMessage(std::int32_t code, const char16_t* systemText, std::size_t systemLength,
                                 const char* prefix, char16_t (&out)[kMessageChars + 1]) {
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

std::size_t toModifiedUtf8(const char16_t* text, std::size_t length, char* out) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned c = text[i];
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

}  // namespace vantrell
