// What a process holds, taken before and after a soak: system handles, heap
// bytes in use, window-system objects and the stand-in VM's references and
// held buffers.
#pragma once

#include "loader.h"
#include "support/process_handles.h"
#include "vm.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace soak_test {

struct Usage {
    DWORD handles = 0;              // GetProcessHandleCount (Wine answers 0)
    DWORD openHandles = 0;          // open handle values, probed (testing_support::openHandleValues)
    std::int64_t crtBytes = 0;      // the run-time heap in use, less the test program's own blocks
    std::int64_t dllCrtBytes = 0;   // blocks the DLL holds from the run-time allocator
    std::int64_t processBytes = 0;  // the process heap in use (LocalAlloc, GlobalAlloc, HeapAlloc)
    DWORD gdiObjects = 0;           // GetGuiResources (Wine answers 0)
    DWORD userObjects = 0;
    std::int64_t dllMenus = 0;        // menus the DLL made and has not destroyed
    std::int64_t dllAllocations = 0;  // allocator calls the DLL made so far (not a resource)
    std::size_t globalRefs = 0;
    std::size_t localRefs = 0;    // live in the calling thread's current frame
    std::size_t heldStrings = 0;  // string characters handed out and not released
    std::size_t heldArrays = 0;   // array elements handed out and not released
};

// Puts counting wrappers around the run-time allocator (malloc, calloc,
// realloc, free, _strdup) in the import tables of the DLL and of this
// program, once per process, and counting wrappers around the DLL's
// CreatePopupMenu and DestroyMenu, so that the run-time heap can be told apart
// into the test's own blocks, the DLL's blocks and the rest (the run-time
// library's own allocations, such as stream buffers).
void countHeapBlocks(host::Library& dll);

Usage measure(host::Vm& vm);

// Whether the process heap and the run-time heap are one heap.
bool runtimeUsesProcessHeap();

// Heap figures may move by this many bytes without counting as growth (see
// soak_test.cpp for why).
constexpr std::int64_t kProcessHeapNoise = 4096;

std::string describe(const Usage& u);
// "" when `after` shows no growth over `before`, else what grew.
// `systemHeapGrowth` is what the system itself adds to the process heap
// over the same calls.
std::string growth(const Usage& before, const Usage& after, std::int64_t systemHeapGrowth = 0);

}  // namespace soak_test
