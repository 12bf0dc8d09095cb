// The kernel handles of the test process. Wine keeps no count of them
// (GetProcessHandleCount answers 0); its handle values are small multiples
// of 4, the lowest free one handed out first, so probing every value up to a
// bound finds every open handle of a test process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// The handle values that GetHandleInformation accepts, from 4 up to
// 0x10000, until 1,024 free values in a row.
std::vector<HANDLE> openHandleValues();

// GetProcessHandleCount where the system keeps the count, else the probe's.
DWORD kernelHandleCount();

// The kind of object behind a handle ("Semaphore", "File", ...), "?" when
// the system does not say: for telling what grew.
std::string handleKind(HANDLE h);

}  // namespace testing_support
