// JNI method signatures: "(ILjava/lang/String;[J)V" split into the
// descriptor of each parameter and of the result.
#pragma once

#include <string>
#include <vector>

namespace jnicodec {

struct MethodSignature {
    std::vector<std::string> parameters;  // "I", "Ljava/lang/String;", "[J"
    std::string result;                   // "V" for none
};

// False when `signature` is not a method signature.
bool parseSignature(const std::string& signature, MethodSignature& out);

// The letter a value of the descriptor is passed as: its own for a
// primitive ('Z', 'B', 'C', 'S', 'I', 'J', 'F', 'D', and 'V' for no
// result), 'L' for a reference (an object or an array).
char valueLetter(const std::string& descriptor);

// The parameters' letters and the result's: "(Ljava/lang/String;IJ)V" gives
// "LIJ" and 'V'. False when `signature` is not a method signature.
bool signatureLetters(const std::string& signature, std::string& parameters, char& result);

}  // namespace jnicodec
