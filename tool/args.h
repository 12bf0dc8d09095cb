// A command's own arguments: options are taken out by name, what remains
// are the positional arguments. "--" ends the options: everything after it
// is positional, also "-h" or "--json".
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tool {

class Args {
public:
    explicit Args(const std::vector<std::wstring>& items);

    // Takes every "--name" out; true when it was there.
    bool flag(const wchar_t* name);
    // Takes "--name VALUE" or "--name=VALUE" out. A missing or repeated
    // value is an error.
    std::optional<std::wstring> value(const wchar_t* name);
    // The whole number of option `name`, when given; a value that is not a
    // whole number from `min` to `max` is an error. Hex (0x1f) when `hex`.
    std::optional<long long> number(const wchar_t* name, long long min, long long max, bool hex = false);
    // Takes out, in order, every item before "--" that `wanted` accepts
    // (attrib's +r and -h).
    std::vector<std::wstring> take(bool (*wanted)(const std::wstring&));
    // Records a problem that the command found (the first one counts).
    void fail(const std::string& why);

    // What remains.
    std::vector<std::wstring> positional() const;
    // The first problem: one recorded while taking options, an option that
    // nothing took, a positional argument missing, extra or empty. `names`
    // name the positional arguments: "[DIR]" is optional, "PATH..." takes
    // one or more.
    std::string check(std::initializer_list<const char*> names) const;

private:
    struct Item {
        std::wstring text;
        bool literal;  // after "--"
    };
    std::vector<Item> items_;
    std::string error_;
};

// A whole decimal number (optionally negative, or hex with 0x when `hex`);
// false when it is not one or does not fit.
bool parseInteger(const std::wstring& text, long long& out, bool hex = false);
// "" when `text` is a whole number from min to max (put in `out`), else
// the usage error naming `what`.
std::string readNumber(const char* what, const std::wstring& text, long long min, long long max, long long& out,
                       bool hex = false);
// True for what reads as an option: "-x", "--name", but not "-" or "-5".
bool looksLikeOption(const std::wstring& text);

}  // namespace tool
