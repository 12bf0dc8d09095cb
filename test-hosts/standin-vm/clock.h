// Seconds on the performance counter, for the tool's progress rates and the
// benchmarks' timings.
#pragma once

#include <windows.h>

namespace host {

inline double monotonicSeconds() {
    static const double tick = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1.0 / static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * tick;
}

}  // namespace host
