// The encoder of exception messages on any UTF-16 units, lone surrogates
// and zero units included: the output fits the promised room, holds no
// zero byte, is well-formed modified UTF-8 and decodes back to the input.
#include "bridge/system_text.h"
#include "fuzz_support.h"
#include "unicode_text.h"

using namespace vantrell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    const fuzzing::ExactBlock<char16_t> text = fuzzing::exactUnits(input, size);
    fuzzing::ExactBlock<char> out(text.size() * 3 + 1);
    const std::size_t n = toModifiedUtf8(text.get(), text.size(), out.get());

    FUZZ_CHECK(n <= text.size() * 3);
    FUZZ_CHECK(out[n] == '\0');
    FUZZ_CHECK(std::strlen(out.get()) == n);  // ThrowNew reads up to the first zero byte
    std::u16string decoded;
    FUZZ_CHECK(jnicodec::decodeModifiedUtf8(out.get(), n, decoded) == jnicodec::Utf8Check::Valid);
    FUZZ_CHECK(decoded == std::u16string(text.get(), text.size()));
    return 0;
}
