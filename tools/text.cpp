#include "text.h"

#include "unicode_text.h"

#include <cstdarg>
#include <cstdio>

namespace tool {

std::string utf8(const std::wstring& wide) { return jnicodec::toUtf8(wide); }
std::string utf8(const std::u16string& chars) { return jnicodec::toUtf8(chars); }
std::wstring wide(const std::string& utf8) { return jnicodec::toWide(utf8); }
std::u16string utf16(const std::wstring& wide) { return jnicodec::toUtf16(wide); }

std::string humanBytes(double bytes) {
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int u = 0;
    while (bytes >= 1024 && u < 4) {
        bytes /= 1024;
        ++u;
    }
    return u == 0 ? format("%.0f B", bytes) : format("%.1f %s", bytes, units[u]);
}

std::string sizeText(uint64_t bytes) {
    const unsigned long long n = bytes;
    if (bytes < 1024) return format("%llu byte%s", n, n == 1 ? "" : "s");
    return humanBytes(static_cast<double>(bytes)) + format(" (%llu bytes)", n);
}

std::string counted(uint64_t n, const char* one, const char* many) {
    return format("%llu %s", static_cast<unsigned long long>(n), n == 1 ? one : many);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

}  // namespace tool
