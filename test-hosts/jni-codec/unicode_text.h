// Text in the forms the hosts of the DLL pass around: UTF-16 (Java strings,
// Windows), standard UTF-8 (the hosts' own text, test messages) and the
// modified UTF-8 of JNI (U+0000 as C0 80, characters beyond the BMP as two
// 3-byte surrogates).
#pragma once

#include <cstddef>
#include <string>

namespace jnicodec {

enum class Utf8Check { Valid, FourByteSequence, Malformed };

// Decodes `count` bytes of modified UTF-8. A standard 4-byte sequence is
// decoded into a surrogate pair but reported as FourByteSequence; anything
// else that is not modified UTF-8 (a zero byte included) is Malformed, and
// `out` then holds what decoded before it.
Utf8Check decodeModifiedUtf8(const char* bytes, std::size_t count, std::u16string& out);
std::string encodeModifiedUtf8(const char16_t* chars, std::size_t count);
std::size_t modifiedUtf8Length(const char16_t* chars, std::size_t count);

// Standard UTF-8. Unpaired surrogates are written as 3-byte sequences (and
// read back as such); invalid input bytes decode to U+FFFD.
std::string toUtf8(const std::u16string& chars);
std::u16string fromUtf8(const std::string& text);

#ifdef _WIN32
// Windows' wchar_t is a UTF-16 unit.
std::string toUtf8(const std::wstring& chars);
std::wstring toWide(const std::string& text);
std::wstring toWide(const std::u16string& chars);
std::u16string toUtf16(const std::wstring& chars);
#endif

}  // namespace jnicodec
