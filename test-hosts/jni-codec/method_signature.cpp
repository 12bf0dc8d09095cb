#include "method_signature.h"

namespace jnicodec {
namespace {

// Length of the field descriptor at `s[i]`, or 0 when there is none.
std::size_t descriptorLength(const std::string& s, std::size_t i) {
    const std::size_t start = i;
    while (i < s.size() && s[i] == '[') ++i;
    if (i >= s.size()) return 0;
    switch (s[i]) {
    case 'Z':
    case 'B':
    case 'C':
    case 'S':
    case 'I':
    case 'J':
    case 'F':
    case 'D': return i + 1 - start;
    case 'L': {
        const std::size_t end = s.find(';', i);
        if (end == std::string::npos || end == i + 1) return 0;
        return end + 1 - start;
    }
    default: return 0;
    }
}

}  // namespace

bool parseSignature(const std::string& signature, MethodSignature& out) {
    out.parameters.clear();
    if (signature.empty() || signature[0] != '(') return false;
    std::size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        const std::size_t n = descriptorLength(signature, i);
        if (n == 0) return false;
        out.parameters.push_back(signature.substr(i, n));
        i += n;
    }
    if (i >= signature.size()) return false;
    ++i;
    if (signature.compare(i, std::string::npos, "V") == 0) {
        out.result = "V";
        return true;
    }
    const std::size_t n = descriptorLength(signature, i);
    if (n == 0 || i + n != signature.size()) return false;
    out.result = signature.substr(i);
    return true;
}

char valueLetter(const std::string& descriptor) {
    if (descriptor.empty()) return 0;
    return descriptor[0] == '[' ? 'L' : descriptor[0];
}

bool signatureLetters(const std::string& signature, std::string& parameters, char& result) {
    MethodSignature parsed;
    if (!parseSignature(signature, parsed)) return false;
    parameters.clear();
    for (const std::string& d : parsed.parameters) parameters.push_back(valueLetter(d));
    result = valueLetter(parsed.result);
    return true;
}

}  // namespace jnicodec
