// A strict decoder of the modified UTF-8 that JNI takes, to check the
// library's encoder against.
#pragma once

#include <cstddef>
#include <string>

namespace fuzzing {

inline bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Strict modified UTF-8: one to three bytes a unit, the shortest form for
// every unit except U+0000, which is C0 80; no four-byte forms.
inline bool decodeModifiedUtf8(const char* bytes, std::size_t n, std::u16string& units) {
    for (std::size_t i = 0; i < n;) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 == 0) return false;
        if (b0 < 0x80) {
            units += static_cast<char16_t>(b0);
            i += 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            if (n - i < 2 || !continuation(bytes[i + 1])) return false;
            const unsigned c = (b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(bytes[i + 1]) & 0x3Fu);
            if (c != 0 && c < 0x80) return false;
            units += static_cast<char16_t>(c);
            i += 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            if (n - i < 3 || !continuation(bytes[i + 1]) || !continuation(bytes[i + 2])) return false;
            const unsigned c = (b0 & 0x0Fu) << 12 | (static_cast<unsigned char>(bytes[i + 1]) & 0x3Fu) << 6 |
                               (static_cast<unsigned char>(bytes[i + 2]) & 0x3Fu);
            if (c < 0x800) return false;
            units += static_cast<char16_t>(c);
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace fuzzing
