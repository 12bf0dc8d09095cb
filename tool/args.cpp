#include "args.h"

#include "text.h"

#include <limits>

namespace tool {

Args::Args(const std::vector<std::wstring>& items) {
    bool literal = false;
    for (const std::wstring& text : items) {
        if (!literal && text == L"--") {
            literal = true;
            continue;
        }
        items_.push_back({text, literal});
    }
}

bool Args::flag(const wchar_t* name) {
    bool found = false;
    for (auto it = items_.begin(); it != items_.end();) {
        if (!it->literal && it->text == name) {
            it = items_.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

std::optional<std::wstring> Args::value(const wchar_t* name) {
    const std::wstring prefix = std::wstring(name) + L"=";
    std::optional<std::wstring> found;
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->literal || (it->text != name && it->text.compare(0, prefix.size(), prefix) != 0)) {
            ++it;
            continue;
        }
        if (found) fail(utf8(name) + " given twice");
        if (it->text != name) {
            found = it->text.substr(prefix.size());
            it = items_.erase(it);
        } else if (it + 1 == items_.end() || (it + 1)->literal) {
            fail(utf8(name) + " needs a value");
            return std::nullopt;
        } else {
            found = (it + 1)->text;
            it = items_.erase(it, it + 2);
        }
    }
    return found;
}

std::optional<long long> Args::number(const wchar_t* name, long long min, long long max, bool hex) {
    const std::optional<std::wstring> text = value(name);
    if (!text) return std::nullopt;
    long long n = 0;
    const std::string why = readNumber(utf8(name).c_str(), *text, min, max, n, hex);
    if (!why.empty()) {
        fail(why);
        return std::nullopt;
    }
    return n;
}

std::vector<std::wstring> Args::take(bool (*wanted)(const std::wstring&)) {
    std::vector<std::wstring> taken;
    for (auto it = items_.begin(); it != items_.end();) {
        if (!it->literal && wanted(it->text)) {
            taken.push_back(it->text);
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void Args::fail(const std::string& why) {
    if (error_.empty()) error_ = why;
}

std::vector<std::wstring> Args::positional() const {
    std::vector<std::wstring> out;
    for (const Item& item : items_) out.push_back(item.text);
    return out;
}

std::string Args::check(std::initializer_list<const char*> names) const {
    if (!error_.empty()) return error_;
    for (const Item& item : items_)
        if (!item.literal && looksLikeOption(item.text)) return "unknown option " + utf8(item.text);
    auto without = [](std::string name, const char* mark) {
        for (size_t at = 0; (at = name.find(mark)) != std::string::npos;)
            name.erase(at, std::char_traits<char>::length(mark));
        return name;
    };
    size_t required = 0, optional = 0;
    bool more = false;
    std::string expected;
    for (const std::string name : names) {
        more = more || name.find("...") != std::string::npos;
        if (name[0] == '[')
            ++optional;
        else
            ++required;
        expected += (expected.empty() ? "" : names.size() == 2 ? " and " : " ") + without(name, "...");
    }
    if (names.size() == 1 && required == 1 && !more) expected = "one " + expected;
    const size_t given = items_.size();
    if (!more && given > required + optional) return "extra operand '" + utf8(items_[required + optional].text) + "'";
    if (given < required) return "missing operand: " + expected + " expected";
    for (size_t i = 0; i < given; ++i) {
        if (!items_[i].text.empty()) continue;
        const std::string name = names.begin()[i < names.size() ? i : names.size() - 1];
        return without(without(without(name, "["), "]"), "...") + " is empty";
    }
    return {};
}

bool parseInteger(const std::wstring& text, long long& out, bool hex) {
    const bool negative = !text.empty() && text[0] == L'-';
    size_t i = negative ? 1 : 0;
    unsigned base = 10;
    if (hex && text.size() > i + 2 && text[i] == L'0' && (text[i + 1] | 0x20) == L'x') {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return false;
    const unsigned long long limit = negative
                                         ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
                                         : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    unsigned long long v = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        unsigned digit = 0;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (base == 16 && (c | 0x20) >= L'a' && (c | 0x20) <= L'f')
            digit = static_cast<unsigned>((c | 0x20) - L'a' + 10);
        else
            return false;
        if (v > (limit - digit) / base) return false;
        v = v * base + digit;
    }
    out = negative ? static_cast<long long>(0 - v) : static_cast<long long>(v);
    return true;
}

std::string readNumber(const char* what, const std::wstring& text, long long min, long long max, long long& out,
                       bool hex) {
    long long n = 0;
    if (parseInteger(text, n, hex) && n >= min && n <= max) {
        out = n;
        return {};
    }
    std::string range = max == std::numeric_limits<long long>::max() ? format("%lld or more", min)
                                                                     : format("from %lld to %lld", min, max);
    if (max == std::numeric_limits<long long>::max() && min == std::numeric_limits<long long>::min()) range = "";
    return std::string(what) + " wants a whole number" + (range.empty() ? "" : " " + range) + ", not '" + utf8(text) +
           "'";
}

bool looksLikeOption(const std::wstring& text) {
    if (text.size() < 2 || text[0] != L'-') return false;
    long long ignored = 0;
    return !parseInteger(text, ignored);
}

}  // namespace tool
