// A command's own arguments: options are taken out by name, what remains
// are the positional arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tool {

class Args {
public:
    explicit Args(std::vector<std::wstring> items) : items_(std::move(items)) {}

    // Takes "--name" out; true when it was there.
    bool flag(const wchar_t* name);
    // Takes "--name VALUE" or "--name=VALUE" out. A missing value is an error.
    std::optional<std::wstring> value(const wchar_t* name);
    // What remains. `error` is set when an unknown option remains or a
    // value is missing.
    const std::vector<std::wstring>& positional() const { return items_; }
    std::string error() const;

private:
    std::vector<std::wstring> items_;
    std::string missing_;
};

// A whole decimal number (optionally negative); false when it is not one.
bool parseInteger(const std::wstring& text, long long& out);

}  // namespace tool
