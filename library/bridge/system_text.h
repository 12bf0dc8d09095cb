// The text of a system-error exception: the system's message trimmed,
// composed behind a prefix within a fixed bound, and encoded for ThrowNew.
// Plain byte and UTF-16 work (char16_t units, whatever wchar_t is), so that
// it builds for Windows and natively elsewhere (fuzz/).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrell {

constexpr std::size_t kMessageChars = 2047;  // longest message, in UTF-16 units

// Cuts one trailing "\r\n" (when longer than 2) and then one trailing '.'
// (when longer than 1); returns the new length.
std::size_t trimSystemText(const char16_t* text, std::size_t length);

// The message for a system text (not yet trimmed; null or empty when the
// system has none, which names the code instead) and a prefix (may be
// null): "prefix 'text'" or the text alone, cut to kMessageChars units
// and never inside a surrogate pair, zero-terminated in `out`.
std::size_t composeSystemMessage(std::int32_t code, const char16_t* systemText, std::size_t systemLength,
                                 const char* prefix, char16_t (&out)[kMessageChars + 1]);

// UTF-16 to the modified UTF-8 that JNI's ThrowNew takes: U+0000 as two
// bytes, each surrogate as three. `out` needs 3 bytes per unit plus one;
// returns the byte count without the terminating zero.
std::size_t toModifiedUtf8(const char16_t* text, std::size_t length, char* out);

}  // namespace vantrell
