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
    std::int64_t crtBytes = 0;      // the run-time heap in use (the test program's blocks are elsewhere)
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
    bool crtGroups = false;       // the run-time heap serves small blocks from groups (see below)
    bool processGroups = false;   // so does the process heap
};

// Puts counting wrappers around the run-time allocator (malloc, calloc,
// realloc, free, _strdup) in the DLL's import table and wrappers that
// allocate from a heap of the test's own in this program's, once per
// process, and counting wrappers around the DLL's CreatePopupMenu and
// DestroyMenu: the run-time heap then holds the DLL's blocks, counted, and
// the rest (the run-time library's own allocations, such as stream buffers),
// and none of the test's.
void countHeapBlocks(host::Library& dll);

Usage measure(host::Vm& vm);

// Heap figures may move by this many bytes without counting as growth (see
// soak_test.cpp for why).
constexpr std::int64_t kProcessHeapNoise = 4096;
// Wine 10's heap, as Windows', has a low-fragmentation front end: once a
// block size is in demand it serves that size from groups of 31 blocks, and
// a group whose blocks are all freed stays for reuse (a heap walk shows each
// group as one busy block). A soak may then see a few new groups, of at
// most 31 blocks of up to 1 KiB each, with nothing leaked; 10,000 calls that
// each leaked one 16-byte block would grow the heap by 240 KiB or more.
// Wine 8's heap has no such front end: there the figures above hold alone.
constexpr std::int64_t kHeapGroupsNoise = 64 * 1024;

std::string describe(const Usage& u);
// "" when `after` shows no growth over `before`, else what grew.
// `systemHeapGrowth` is what the system itself adds to the process heap
// over the same calls.
std::string growth(const Usage& before, const Usage& after, std::int64_t systemHeapGrowth = 0);

}  // namespace soak_test
