// The table of guarded natives for the guard tests: each subsystem adds its
// rows from a file of its own (guard_<subsystem>.cpp) with
//   static const GuardedCallRow row{"nGetFileInfo", [](host::Library& dll, host::Vm& vm) { ...; return placeholder; }};
#pragma once

#include "support/dll_test.h"

#include <functional>
#include <string>
#include <vector>

struct GuardedCall {
    std::string method;
    // Calls the native with real, usable arguments; true when it returned
    // its placeholder result.
    std::function<bool(host::Library& dll, host::Vm& vm)> call;
};

std::vector<GuardedCall>& guardedCalls();

struct GuardedCallRow {
    GuardedCallRow(const char* method, std::function<bool(host::Library&, host::Vm&)> call) {
        guardedCalls().push_back({method, std::move(call)});
    }
};
