// Text helpers of the tool: UTF-8 is the tool's own text form; Windows and
// the VM speak UTF-16.
#pragma once

#include <cstdint>
#include <cstdio>  // __MINGW_PRINTF_FORMAT: the printf flavour of the C library in use
#include <string>

namespace tool {

std::string utf8(const std::wstring& wide);
std::string utf8(const std::u16string& chars);
std::wstring wide(const std::string& utf8);
std::u16string utf16(const std::wstring& wide);

// "1.5 MiB", "512 B"
std::string humanBytes(double bytes);
// A size as the text output shows it: "5 bytes", "1.5 MiB (1572864 bytes)".
std::string sizeText(uint64_t bytes);
// The text with control characters shown as escapes (a newline as "\n",
// others as "\x01"; a C1 control or a mark that reorders text as "\u202e"),
// so that a name stays on its line and reads as it is.
std::string printable(const std::string& utf8);
// The text with each paragraph (lines up to a blank line) filled into
// lines of at most `width` columns; lines after the first start with
// `indent` blanks, the first one at `startColumn` (what the caller has
// printed before it on that line).
std::string wrapped(const std::string& text, size_t width, size_t indent = 0, size_t startColumn = 0);
// "1 entry", "3 entries"
std::string counted(uint64_t n, const char* one, const char* many);
// printf into a std::string
#if defined(__MINGW_PRINTF_FORMAT)
std::string format(const char* fmt, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
#else
std::string format(const char* fmt, ...);
#endif

}  // namespace tool
