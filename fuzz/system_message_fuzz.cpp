// The message of a system-error exception, from any code, prefix and system
// text: it is the trimmed "prefix 'text'" (or the text, or the unknown-code
// message) cut to the bound, never ends inside a surrogate pair, and
// encodes to modified UTF-8 that decodes back to it.
//
// Input: flags (bit 0 a prefix, bit 1 a system text), the code (32 bits),
// the prefix length and the text length (16 bits each, 12 used), a split
// point k, then pattern bytes: bytes [0, k) repeat to make the prefix
// (cut at a zero byte, as a C string), bytes [k, end) as UTF-16LE units
// repeat to make the text. Short inputs are padded with zeros.
#include "bridge/system_text.h"
#include "fuzz_support.h"
#include "unicode_text.h"

#include <string>

using namespace vantrell;
using fuzzing::le16;

namespace {

constexpr std::size_t kHeader = 10;

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string widen(const char* ascii) {
    std::u16string s;
    for (; *ascii; ++ascii) s += static_cast<char16_t>(static_cast<unsigned char>(*ascii));
    return s;
}

// The whole message before the bound: the rules written out once more.
std::u16string uncutMessage(std::int32_t code, const char16_t* text, std::size_t n, const char* prefix) {
    std::u16string m;
    if (prefix) m += widen(prefix) + u" '";
    if (text && n > 0) {
        if (n > 2 && text[n - 2] == u'\r' && text[n - 1] == u'\n') n -= 2;
        if (n > 1 && text[n - 1] == u'.') n -= 1;
        m.append(text, n);
    } else {
        m += widen(("Unknown error code [" + std::to_string(code) + "]").c_str());
    }
    if (prefix) m += u"'";
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    std::uint8_t header[kHeader] = {};
    std::memcpy(header, input, size < kHeader ? size : kHeader);
    const std::uint8_t* pattern = input + (size < kHeader ? size : kHeader);
    const std::size_t patternSize = size < kHeader ? 0 : size - kHeader;
    const bool hasPrefix = header[0] & 1, hasText = header[0] & 2;
    const auto code = static_cast<std::int32_t>(fuzzing::le32(header + 1));
    const std::size_t prefixLength = le16(header + 5) & 0x0FFF, textLength = le16(header + 7) & 0x0FFF;
    const std::size_t split = header[9] < patternSize ? header[9] : patternSize;

    std::string prefix(prefixLength, 'p');
    for (std::size_t i = 0; split && i < prefixLength; ++i) prefix[i] = static_cast<char>(pattern[i % split]);
    const std::size_t textPatternUnits = (patternSize - split) / 2;
    fuzzing::ExactBlock<char16_t> text(textLength);
    for (std::size_t i = 0; i < textLength; ++i)
        text[i] = textPatternUnits ? static_cast<char16_t>(le16(pattern + split + 2 * (i % textPatternUnits))) : u'x';

    const char* prefixArg = hasPrefix ? prefix.c_str() : nullptr;
    const char16_t* textArg = hasText ? text.get() : nullptr;
    fuzzing::ExactBlock<char16_t> outBlock(kMessageChars + 1);
    auto& out = *reinterpret_cast<char16_t(*)[kMessageChars + 1]>(outBlock.get());
    const std::size_t n = composeSystemMessage(code, textArg, textLength, prefixArg, out);

    FUZZ_CHECK(n <= kMessageChars);
    FUZZ_CHECK(out[n] == u'\0');
    const std::u16string uncut = uncutMessage(code, textArg, textLength, prefixArg);
    const std::u16string message(out, n);
    FUZZ_CHECK(uncut.compare(0, n, message) == 0);  // a beginning of the whole message
    if (uncut.size() <= kMessageChars) {
        // Uncut, except that a message of exactly the bound loses a final high surrogate.
        FUZZ_CHECK(n == uncut.size() || (n + 1 == kMessageChars && isHigh(uncut[n])));
    } else {
        FUZZ_CHECK(n == kMessageChars || (n + 1 == kMessageChars && isHigh(uncut[n])));
        FUZZ_CHECK(!(n > 0 && isHigh(message[n - 1]) && isLow(uncut[n])));  // never half a pair
    }

    // throwSystemError's next step: the encoding for ThrowNew.
    fuzzing::ExactBlock<char> utf8(kMessageChars * 3 + 1);
    const std::size_t bytes = toModifiedUtf8(out, n, utf8.get());
    std::u16string decoded;
    FUZZ_CHECK(std::strlen(utf8.get()) == bytes);
    FUZZ_CHECK(jnicodec::decodeModifiedUtf8(utf8.get(), bytes, decoded) == jnicodec::Utf8Check::Valid &&
               decoded == message);
    return 0;
}
