#include "args.h"

#include "text.h"

namespace tool {

bool Args::flag(const wchar_t* name) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (*it == name) {
            items_.erase(it);
            return true;
        }
    }
    return false;
}

std::optional<std::wstring> Args::value(const wchar_t* name) {
    const std::wstring prefix = std::wstring(name) + L"=";
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->compare(0, prefix.size(), prefix) == 0) {
            std::wstring v = it->substr(prefix.size());
            items_.erase(it);
            return v;
        }
        if (*it == name) {
            if (it + 1 == items_.end()) {
                missing_ = utf8(name);
                items_.erase(it);
                return std::nullopt;
            }
            std::wstring v = *(it + 1);
            items_.erase(it, it + 2);
            return v;
        }
    }
    return std::nullopt;
}

std::string Args::error() const {
    if (!missing_.empty()) return missing_ + " needs a value";
    for (const auto& a : items_)
        if (a.size() > 1 && a[0] == L'-' && a[1] == L'-') return "unknown option " + utf8(a);
    return {};
}

bool parseInteger(const std::wstring& text, long long& out) {
    if (text.empty()) return false;
    size_t i = text[0] == L'-' ? 1 : 0;
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        v = v * 10 + (text[i] - L'0');
    }
    out = text[0] == L'-' ? -v : v;
    return true;
}

}  // namespace tool
