#include "text.h"

#include "unicode_text.h"

#include <cstdarg>
#include <cstdio>

namespace tool {

std::string utf8(const std::wstring& wide) { return jnicodec::toUtf8(wide); }
std::string utf8(const std::u16string& chars) { return jnicodec::toUtf8(chars); }
std::wstring wide(const std::string& utf8) { return jnicodec::toWide(utf8); }
std::u16string utf16(const std::wstring& wide) { return jnicodec::toUtf16(wide); }

std::string humanBytes(double bytes) {
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int u = 0;
    while (bytes >= 1024 && u < 4) {
        bytes /= 1024;
        ++u;
    }
    return u == 0 ? format("%.0f B", bytes) : format("%.1f %s", bytes, units[u]);
}

std::string sizeText(uint64_t bytes) {
    const unsigned long long n = bytes;
    if (bytes < 1024) return format("%llu byte%s", n, n == 1 ? "" : "s");
    return humanBytes(static_cast<double>(bytes)) + format(" (%llu bytes)", n);
}

namespace {

// The length of the UTF-8 sequence at `at` when it encodes a character that
// a terminal acts on instead of showing: a C1 control (U+0080 to U+009F;
// U+009B starts an escape sequence) or a mark that reorders the text around
// it (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069); else 0.
size_t hiddenControl(const std::string& text, size_t at, unsigned& code) {
    auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
    if (byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f) {
        code = byte(1);
        return 2;
    }
    if (byte(0) == 0xd8 && byte(1) == 0x9c) {
        code = 0x061c;
        return 2;
    }
    if (byte(0) != 0xe2 || (byte(1) != 0x80 && byte(1) != 0x81)) return 0;
    code = 0x2000 + ((byte(1) & 0x3f) << 6) + (byte(2) & 0x3f);
    const bool marks =
        code == 0x200e || code == 0x200f || (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
    return marks && (byte(2) & 0xc0) == 0x80 ? 3 : 0;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const unsigned char u = static_cast<unsigned char>(c);
        unsigned code = 0;
        if (const size_t n = hiddenControl(text, at, code)) {
            out += format("\\u%04x", code);
            at += n - 1;
        } else if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += format("\\x%02x", u);
        }
    }
    return out;
}

std::string wrapped(const std::string& text, size_t width, size_t indent, size_t startColumn) {
    std::string out;
    size_t column = startColumn;  // where the line being filled stands
    bool empty = true;            // no word on it yet
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string source = text.substr(at, end - at);
        at = end + 1;
        if (source.empty()) {  // a paragraph ends
            if (!empty) out += "\n";
            out += "\n";
            column = 0;
            empty = true;
            continue;
        }
        for (size_t w = 0; w < source.size();) {
            const size_t space = std::min(source.find(' ', w), source.size());
            const std::string word = source.substr(w, space - w);
            w = space + 1;
            if (word.empty()) continue;
            if (!empty && column + 1 + word.size() > width) {
                out += "\n" + std::string(indent, ' ');
                column = indent;
                empty = true;
            }
            out += (empty ? "" : " ") + word;
            column += (empty ? 0 : 1) + word.size();
            empty = false;
        }
    }
    if (!empty) out += "\n";
    return out;
}

std::string counted(uint64_t n, const char* one, const char* many) {
    return format("%llu %s", static_cast<unsigned long long>(n), n == 1 ? one : many);
}

std::string format(const char* fmt, ...) {
    va_list args;  // NOLINT(cppcoreguidelines-init-variables): va_start or va_copy gives it its value
    va_start(args, fmt);
    va_list copy;  // NOLINT(cppcoreguidelines-init-variables): va_start or va_copy gives it its value
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

}  // namespace tool
