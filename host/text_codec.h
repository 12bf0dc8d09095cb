// Conversions between UTF-16, UTF-8 and the modified UTF-8 of JNI (U+0000
// as C0 80, characters beyond the BMP as two 3-byte surrogates).
#pragma once

#include <string>

namespace host {

enum class Utf8Check { Valid, FourByteSequence, Malformed };

// Decodes zero-terminated modified UTF-8. A standard 4-byte sequence is
// decoded into a surrogate pair but reported as FourByteSequence; anything
// else that is not modified UTF-8 is Malformed (out holds what decoded).
Utf8Check decodeModifiedUtf8(const char* text, std::u16string& out);

std::string encodeModifiedUtf8(const char16_t* chars, size_t count);
size_t modifiedUtf8Length(const char16_t* chars, size_t count);

// Standard UTF-8. Unpaired surrogates are written as 3-byte sequences;
// invalid input bytes decode to U+FFFD.
std::string toUtf8(const std::u16string& chars);
std::u16string fromUtf8(const std::string& text);

}  // namespace host
