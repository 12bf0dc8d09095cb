#include "unicode_text.h"

namespace jnicodec {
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

// How many continuation bytes follow the lead byte `c`; -1 when it leads
// nothing.
int continuationsAfter(unsigned char c) {
    if (c < 0x80) return 0;
    if ((c & 0xE0) == 0xC0) return 1;
    if ((c & 0xF0) == 0xE0) return 2;
    if ((c & 0xF8) == 0xF0) return 3;
    return -1;
}

}  // namespace

Utf8Check decodeModifiedUtf8(const char* bytes, std::size_t count, std::u16string& out) {
    Utf8Check result = Utf8Check::Valid;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + count;
    while (p < end) {
        const unsigned char c = *p;
        const int extra = continuationsAfter(c);
        if (c == 0 || extra < 0 || end - p <= extra) return Utf8Check::Malformed;
        char32_t cp = extra == 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            if (!isContinuation(p[k])) return Utf8Check::Malformed;
            cp = (cp << 6) | (p[k] & 0x3Fu);
        }
        // The shortest form only, except U+0000 as C0 80.
        static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if ((cp < kLeast[extra] && !(extra == 1 && cp == 0)) || cp > 0x10FFFF) return Utf8Check::Malformed;
        if (extra == 3) result = Utf8Check::FourByteSequence;
        appendCodePoint(out, cp);
        p += extra + 1;
    }
    return result;
}

std::string encodeModifiedUtf8(const char16_t* chars, std::size_t count) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (chars[i] == 0)
            out += "\xC0\x80";
        else
            appendUtf8(out, chars[i]);
    }
    return out;
}

std::size_t modifiedUtf8Length(const char16_t* chars, std::size_t count) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = chars[i];
        n += (c != 0 && c < 0x80) ? 1 : (c < 0x800 ? 2 : 3);
    }
    return n;
}

std::string toUtf8(const std::u16string& chars) {
    std::string out;
    out.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars.size() && chars[i + 1] >= 0xDC00 && chars[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00u);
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
        const unsigned char c = *p;
        const int extra = continuationsAfter(c);
        bool ok = extra >= 0 && end - p > extra;
        char32_t cp = extra <= 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
        for (int k = 1; ok && k <= extra; ++k) {
            ok = isContinuation(p[k]);
            cp = (cp << 6) | (p[k] & 0x3Fu);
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

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

std::string toUtf8(const std::wstring& chars) { return toUtf8(toUtf16(chars)); }
std::wstring toWide(const std::string& text) { return toWide(fromUtf8(text)); }
std::wstring toWide(const std::u16string& chars) { return std::wstring(chars.begin(), chars.end()); }
std::u16string toUtf16(const std::wstring& chars) { return std::u16string(chars.begin(), chars.end()); }
#endif

}  // namespace jnicodec
