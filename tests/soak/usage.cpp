#include "usage.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace soak_test {
namespace {

using Malloc = void*(__cdecl*)(size_t);
using Calloc = void*(__cdecl*)(size_t, size_t);
using Realloc = void*(__cdecl*)(void*, size_t);
using Free = void(__cdecl*)(void*);
using Strdup = char*(__cdecl*)(const char*);

// The run-time allocator as the system has it, and the bytes in use by the
// blocks that one module allocated through its import table (_msize of each
// block, taken before a block is freed or resized).
struct Allocator {
    Malloc malloc = nullptr;
    Calloc calloc = nullptr;
    Realloc realloc = nullptr;
    Free free = nullptr;
    Strdup strdup = nullptr;
};
Allocator systemHeap;

std::atomic<std::int64_t> dllBytes{0};
std::atomic<std::int64_t> dllAllocations{0};
std::atomic<std::int64_t> dllMenus{0};

decltype(&CreatePopupMenu) systemCreatePopupMenu = nullptr;
decltype(&DestroyMenu) systemDestroyMenu = nullptr;

HMENU WINAPI countingCreatePopupMenu() {
    HMENU menu = systemCreatePopupMenu();
    if (menu) ++dllMenus;
    return menu;
}

BOOL WINAPI countingDestroyMenu(HMENU menu) {
    BOOL ok = systemDestroyMenu(menu);
    if (ok) --dllMenus;
    return ok;
}

std::int64_t sizeOf(void* p) { return p ? static_cast<std::int64_t>(_msize(p)) : 0; }

template <std::atomic<std::int64_t>& live>
struct Counting {
    static void note() {
        if (&live == &dllBytes) ++dllAllocations;
    }
    static void* __cdecl malloc(size_t n) {
        void* p = systemHeap.malloc(n);
        note();
        live += sizeOf(p);
        return p;
    }
    static void* __cdecl calloc(size_t n, size_t size) {
        void* p = systemHeap.calloc(n, size);
        note();
        live += sizeOf(p);
        return p;
    }
    static void* __cdecl realloc(void* old, size_t n) {
        std::int64_t before = sizeOf(old);
        void* p = systemHeap.realloc(old, n);
        note();
        if (p)
            live += sizeOf(p) - before;
        else if (n == 0)
            live -= before;  // realloc(p, 0) frees p
        return p;
    }
    static void __cdecl free(void* p) {
        live -= sizeOf(p);
        systemHeap.free(p);
    }
    static char* __cdecl strdup(const char* s) {
        char* p = systemHeap.strdup(s);
        note();
        live += sizeOf(p);
        return p;
    }
};

// The test program's own blocks come from a heap of their own, so that a
// walk of the run-time heap sees only the DLL's blocks and the run-time
// library's own. (Wine 10's heap, as Windows', serves small blocks from
// groups of 31 that a walk shows as one busy block each: the program's
// blocks, which grow with every call the stand-in VM records, could not be
// subtracted there by their sizes, as they could under Wine 8.) Each block
// starts with a tag that tells it from a block of the run-time heap, which
// the program allocated before its imports were patched.
struct ProgramHeap {
    static constexpr std::size_t kTag = 16;  // keeps the run-time heap's alignment
    static constexpr std::uintptr_t kMagic = static_cast<std::uintptr_t>(0x5a17c0de5a17c0deULL);
    static HANDLE heap() {
        static HANDLE h = HeapCreate(0, 0, 0);
        return h;
    }
    static std::uintptr_t tagOf(const void* p) { return kMagic ^ reinterpret_cast<std::uintptr_t>(p); }
    static bool owns(const void* p) {
        return p && *reinterpret_cast<const std::uintptr_t*>(static_cast<const char*>(p) - kTag) == tagOf(p);
    }
    static void* tagged(void* base) {
        if (!base) {
            errno = ENOMEM;
            return nullptr;
        }
        char* p = static_cast<char*>(base) + kTag;
        *reinterpret_cast<std::uintptr_t*>(p - kTag) = tagOf(p);
        return p;
    }
    static void* allocate(size_t n, DWORD flags) {
        return n > SIZE_MAX - kTag ? tagged(nullptr) : tagged(HeapAlloc(heap(), flags, n + kTag));
    }
    static void* __cdecl malloc(size_t n) { return allocate(n, 0); }
    static void* __cdecl calloc(size_t n, size_t size) {
        return size && n > SIZE_MAX / size ? tagged(nullptr) : allocate(n * size, HEAP_ZERO_MEMORY);
    }
    static void __cdecl free(void* p) {
        if (!owns(p)) return systemHeap.free(p);
        *reinterpret_cast<std::uintptr_t*>(static_cast<char*>(p) - kTag) = 0;
        HeapFree(heap(), 0, static_cast<char*>(p) - kTag);
    }
    static void* __cdecl realloc(void* old, size_t n) {
        if (!old) return malloc(n);
        if (n == 0) {
            free(old);
            return nullptr;
        }
        if (owns(old)) {
            if (n > SIZE_MAX - kTag) return tagged(nullptr);
            void* moved = HeapReAlloc(heap(), 0, static_cast<char*>(old) - kTag, n + kTag);
            return moved ? tagged(moved) : tagged(nullptr);
        }
        void* p = malloc(n);
        if (p) {
            std::memcpy(p, old, std::min(n, static_cast<size_t>(_msize(old))));
            systemHeap.free(old);
        }
        return p;
    }
    static char* __cdecl strdup(const char* s) {
        const size_t n = std::strlen(s) + 1;
        void* p = malloc(n);
        if (p) std::memcpy(p, s, n);
        return static_cast<char*>(p);
    }
};

template <class C>
void wrapAllocator(host::Library& module, std::vector<host::ImportPatch>& patches) {
    const struct {
        const char* name;
        void* counting;
    } functions[] = {
        {"malloc", reinterpret_cast<void*>(&C::malloc)},   {"calloc", reinterpret_cast<void*>(&C::calloc)},
        {"realloc", reinterpret_cast<void*>(&C::realloc)}, {"free", reinterpret_cast<void*>(&C::free)},
        {"_strdup", reinterpret_cast<void*>(&C::strdup)},
    };
    for (const auto& f : functions) {
        try {
            patches.push_back(module.replaceImport("msvcrt.dll", f.name, f.counting));
        } catch (const std::runtime_error&) {
            // not imported by this module: nothing of it to count
        }
    }
}

std::int64_t runtimeHeapInUse() {
    _HEAPINFO info{};
    info._pentry = nullptr;
    std::int64_t used = 0;
    while (_heapwalk(&info) == _HEAPOK)
        if (info._useflag == _USEDENTRY) used += static_cast<std::int64_t>(info._size);
    return used;
}

// Whether the heap's low-fragmentation front end is on (usage.h).
bool servesFromGroups(HANDLE heap) {
    ULONG kind = 0;
    return HeapQueryInformation(heap, HeapCompatibilityInformation, &kind, sizeof kind, nullptr) && kind == 2;
}

std::int64_t processHeapInUse() {
    HANDLE heap = GetProcessHeap();
    std::int64_t used = 0;
    if (!HeapLock(heap)) return -1;
    PROCESS_HEAP_ENTRY entry{};
    entry.lpData = nullptr;
    while (HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += static_cast<std::int64_t>(entry.cbData);
    HeapUnlock(heap);
    return used;
}

}  // namespace

void countHeapBlocks(host::Library& dll) {
    static std::once_flag once;
    std::call_once(once, [&dll] {
        HMODULE crt = GetModuleHandleW(L"msvcrt.dll");
        auto find = [crt](const char* name) { return reinterpret_cast<void*>(GetProcAddress(crt, name)); };
        systemHeap.malloc = reinterpret_cast<Malloc>(find("malloc"));
        systemHeap.calloc = reinterpret_cast<Calloc>(find("calloc"));
        systemHeap.realloc = reinterpret_cast<Realloc>(find("realloc"));
        systemHeap.free = reinterpret_cast<Free>(find("free"));
        systemHeap.strdup = reinterpret_cast<Strdup>(find("_strdup"));
        // Loading the running program by its own path gives its module:
        // its import table is patched as the DLL's is. Both stay patched
        // for the life of the process.
        wchar_t self[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, self, static_cast<DWORD>(sizeof self / sizeof self[0]));
        static auto* program = new host::Library(self);
        if (program->module() != GetModuleHandleW(nullptr)) throw std::runtime_error("the program loaded twice");
        static auto* patches = new std::vector<host::ImportPatch>;
        wrapAllocator<ProgramHeap>(*program, *patches);
        wrapAllocator<Counting<dllBytes>>(dll, *patches);
        patches->push_back(
            dll.replaceImport("user32.dll", "CreatePopupMenu", reinterpret_cast<void*>(&countingCreatePopupMenu)));
        systemCreatePopupMenu = patches->back().original<decltype(&CreatePopupMenu)>();
        patches->push_back(
            dll.replaceImport("user32.dll", "DestroyMenu", reinterpret_cast<void*>(&countingDestroyMenu)));
        systemDestroyMenu = patches->back().original<decltype(&DestroyMenu)>();
    });
}

Usage measure(host::Vm& vm) {
    Usage u;
    if (!GetProcessHandleCount(GetCurrentProcess(), &u.handles)) u.handles = 0;
    u.openHandles = static_cast<DWORD>(testing_support::openHandleValues().size());
    u.processBytes = processHeapInUse();
    u.crtBytes = runtimeHeapInUse();
    u.crtGroups = servesFromGroups(reinterpret_cast<HANDLE>(_get_heap_handle()));
    u.processGroups = servesFromGroups(GetProcessHeap());
    u.dllCrtBytes = dllBytes.load();
    u.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    u.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    u.dllMenus = dllMenus.load();
    u.dllAllocations = dllAllocations.load();
    u.globalRefs = vm.liveGlobalRefs();
    u.localRefs = vm.liveLocalRefs();
    u.heldStrings = vm.heldStringBuffers();
    u.heldArrays = vm.heldArrayBuffers();
    return u;
}

std::string describe(const Usage& u) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "handles %lu (open %lu), crt %lld B (dll %lld B in %lld allocations), process heap %lld B, "
                  "gdi %lu, user %lu (dll menus %lld), global refs %u, local refs %u, held strings %u, held arrays %u",
                  static_cast<unsigned long>(u.handles), static_cast<unsigned long>(u.openHandles),
                  static_cast<long long>(u.crtBytes), static_cast<long long>(u.dllCrtBytes),
                  static_cast<long long>(u.dllAllocations), static_cast<long long>(u.processBytes),
                  static_cast<unsigned long>(u.gdiObjects), static_cast<unsigned long>(u.userObjects),
                  static_cast<long long>(u.dllMenus), unsigned(u.globalRefs), unsigned(u.localRefs),
                  unsigned(u.heldStrings), unsigned(u.heldArrays));
    return text;
}

std::string growth(const Usage& before, const Usage& after, std::int64_t systemHeapGrowth) {
    std::string grew;
    auto check = [&grew](const char* what, std::int64_t b, std::int64_t a, std::int64_t allowed) {
        if (a - b > allowed) grew += std::string(grew.empty() ? "" : ", ") + what + " +" + std::to_string(a - b);
    };
    check("handles", before.handles, after.handles, 0);
    check("open handles", before.openHandles, after.openHandles, 0);
    check("crt bytes", before.crtBytes, after.crtBytes, after.crtGroups ? kHeapGroupsNoise : 0);
    check("dll crt bytes", before.dllCrtBytes, after.dllCrtBytes, 0);
    check(
        "process heap bytes", before.processBytes, after.processBytes,
        kProcessHeapNoise + (after.processGroups ? kHeapGroupsNoise : 0) + std::max<std::int64_t>(systemHeapGrowth, 0));
    check("gdi objects", before.gdiObjects, after.gdiObjects, 0);
    check("user objects", before.userObjects, after.userObjects, 0);
    check("dll menus", before.dllMenus, after.dllMenus, 0);
    check("global refs", int64_t(before.globalRefs), int64_t(after.globalRefs), 0);
    check("local refs", int64_t(before.localRefs), int64_t(after.localRefs), 0);
    check("held strings", int64_t(before.heldStrings), int64_t(after.heldStrings), 0);
    check("held arrays", int64_t(before.heldArrays), int64_t(after.heldArrays), 0);
    return grew;
}

}  // namespace soak_test
