// Raising Java exceptions. Both routines leave an exception that is already
// pending untouched and raise nothing: the first failure of a call wins.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>

namespace vantrell {

// Raises an exception of `className` (JNI form) with an ASCII message.
void throwJava(JNIEnv* env, const char* className, const char* message);

// Raises java.io.IOException with the system's text for a Win32 error code
// or an HRESULT, behind "prefix '...'" when a prefix is given.
void throwSystemError(JNIEnv* env, std::int32_t code, const char* prefix);

// Exposed for unit tests of the message rules.
constexpr std::size_t kMessageChars = 2047;  // longest message, in UTF-16 units

// Cuts one trailing "\r\n" (when longer than 2) and then one trailing '.'
// (when longer than 1); returns the new length.
std::size_t trimSystemText(const wchar_t* text, std::size_t length);

// The message of throwSystemError for a system text (not yet trimmed; null
// when the system has none) and a prefix (may be null), at most
// kMessageChars units plus a terminating zero in `out`.
std::size_t composeSystemMessage(std::int32_t code, const wchar_t* systemText, std::size_t systemLength,
                                 const char* prefix, wchar_t (&out)[kMessageChars + 1]);

// UTF-16 to the modified UTF-8 that JNI's ThrowNew takes; `out` needs
// 3 bytes per unit plus one. Returns the byte count without the zero.
std::size_t toModifiedUtf8(const wchar_t* text, std::size_t length, char* out);

}  // namespace vantrell
