// Shared by the benchmark programs: timing, medians, a scratch folder,
// memory figures and the table rows that scripts/bench.sh collects.
#pragma once

#include "clock.h"
#include "unicode_text.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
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

// One row of the results table: "| what | library | floor | ratio | target | notes |".
inline void row(const std::string& what, const std::string& library, const std::string& floor, double ratio,
                const std::string& target, const std::string& notes) {
    char ratioText[32];
    if (ratio > 0)
        std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
    else
        std::snprintf(ratioText, sizeof ratioText, "-");
    std::printf("| %s | %s | %s | %s | %s | %s |\n", what.c_str(), library.c_str(), floor.c_str(), ratioText,
                target.c_str(), notes.c_str());
    std::fflush(stdout);
}

inline std::string fmt(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace bench
