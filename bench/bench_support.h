// Shared by the benchmark programs: timing, medians, a scratch folder,
// memory figures and the JSON lines of measurements that scripts/bench.sh
// collects.
#pragma once

#include "clock.h"
#include "unicode_text.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double now() { return host::monotonicSeconds(); }

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A folder of the benchmark's own in the temporary folder.
inline std::wstring scratchFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

inline void removeFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") DeleteFileW((folder + L"\\" + name).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// The process's committed memory and its peak.
struct Memory {
    double privateBytes = 0, peakBytes = 0;
};
inline Memory memory() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    // Commit charge: Wine leaves PrivateUsage at 0.
    return {static_cast<double>(counters.PagefileUsage), static_cast<double>(counters.PeakPagefileUsage)};
}

// One measurement, printed as one JSON line for scripts/bench_table.py (its
// comment gives the shape); `floor` < 0 means there is none.
struct Measurement {
    std::string measurement;
    std::string unit;
    double library = 0;
    double floor = -1;
    std::string target;
    std::string notes;
};

inline std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

inline std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

inline void print(const Measurement& m) {
    std::printf("{\"measurement\": %s, \"unit\": %s, \"library\": %s, \"floor\": %s, \"target\": %s, \"notes\": %s}\n",
                jsonString(m.measurement).c_str(), jsonString(m.unit).c_str(), jsonNumber(m.library).c_str(),
                m.floor < 0 ? "null" : jsonNumber(m.floor).c_str(), jsonString(m.target).c_str(),
                jsonString(m.notes).c_str());
    std::fflush(stdout);
}

}  // namespace bench
