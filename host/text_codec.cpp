#include "text_codec.h"

namespace host {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

Utf8Check decodeModifiedUtf8(const char* text, std::u16string& out) {
    Utf8Check result = Utf8Check::Valid;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char c = *p;
        if (c < 0x80) {
            out.push_back(c);
            p += 1;
        } else if ((c & 0xE0) == 0xC0 && isContinuation(p[1])) {
            char32_t cp = (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
            if (cp < 0x80 && cp != 0) return Utf8Check::Malformed;  // overlong, only C0 80 allowed
            out.push_back(static_cast<char16_t>(cp));
            p += 2;
        } else if ((c & 0xF0) == 0xE0 && isContinuation(p[1]) && isContinuation(p[2])) {
            char32_t cp = (char32_t(c & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (cp < 0x800) return Utf8Check::Malformed;
            out.push_back(static_cast<char16_t>(cp));
            p += 3;
        } else if ((c & 0xF8) == 0xF0 && isContinuation(p[1]) && isContinuation(p[2]) &&
                   isContinuation(p[3])) {
            char32_t cp = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                          (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF) return Utf8Check::Malformed;
            appendCodePoint(out, cp);
            result = Utf8Check::FourByteSequence;
            p += 4;
        } else {
            return Utf8Check::Malformed;
        }
    }
    return result;
}

std::string encodeModifiedUtf8(const char16_t* chars, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char16_t c = chars[i];
        if (c == 0) {
            out += "\xC0\x80";
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

size_t modifiedUtf8Length(const char16_t* chars, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        char16_t c = chars[i];
        n += (c != 0 && c < 0x80) ? 1 : (c < 0x800 ? 2 : 3);
    }
    return n;
}

std::string toUtf8(const std::u16string& chars) {
    std::string out;
    out.reserve(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars.size() && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string fromUtf8(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        bool ok = extra >= 0 && end - p > extra;
        char32_t cp = extra <= 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; ok && k <= extra; ++k) {
            ok = isContinuation(p[k]);
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            p += 1;
            continue;
        }
        appendCodePoint(out, cp);
        p += extra + 1;
    }
    return out;
}

}  // namespace host
