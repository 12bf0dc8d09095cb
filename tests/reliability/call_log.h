// The JNI calls of a scenario against the calls recorded for it in
// tests/reliability/call_logs: a change of structure must leave every
// native's calls, their order and their salient arguments as they were.
// VANTRELL_RECORD_CALL_LOGS=1 writes the files afresh instead of comparing.
#pragma once

#include "sweep.h"

#include <string>

namespace reliability {

// Runs the scenario twice (the first lets the system make what it makes
// once per process) and compares the second run's calls, with `scratch`
// written as "<scratch>", and the exception it left, with the recorded ones
// (<native>_<scenario>.log); then runs it once per failure point, as the
// fault sweep does, and compares a digest of each run's calls
// (<native>_<scenario>.faults).
void expectRecordedCalls(host::Vm& vm, host::Library& dll, const Scenario& scenario, const std::wstring& scratch);

}  // namespace reliability
