// Scope objects for native memory: run-time heap buffers and memory that
// Windows hands out (LocalFree, GlobalFree, CoTaskMemFree).
#pragma once

#include "unique_owner.h"

#include <windows.h>
#include <objbase.h>

#include <cstddef>
#include <cstdlib>

namespace vantrell {

template <class T, void (*Free)(void*)>
struct MemoryTraits {
    using Type = T*;
    static T* invalid() { return nullptr; }
    static void close(T* p) { Free(p); }
};
template <class T, void (*Free)(void*)>
using UniqueMemory = UniqueOwner<MemoryTraits<T, Free>>;

namespace detail {
inline void heapFree(void* p) { std::free(p); }
inline void localFree(void* p) { LocalFree(p); }
inline void globalFree(void* p) { GlobalFree(p); }
inline void coTaskFree(void* p) { CoTaskMemFree(p); }
}  // namespace detail

template <class T>
using HeapArray = UniqueMemory<T, detail::heapFree>;
template <class T>
using UniqueLocalMem = UniqueMemory<T, detail::localFree>;
template <class T>
using UniqueGlobalMem = UniqueMemory<T, detail::globalFree>;
template <class T>
using UniqueCoTaskMem = UniqueMemory<T, detail::coTaskFree>;

// count elements from the run-time heap, or empty when there is no memory.
template <class T>
HeapArray<T> allocateArray(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) return HeapArray<T>();
    return HeapArray<T>(static_cast<T*>(std::malloc(count ? count * sizeof(T) : 1)));
}

// A heap array of heap blocks (std::free), each owned by the list: room is
// made with reserve(), blocks are taken with push(). Frees the blocks, then
// the array.
template <class T>
class HeapBlockList {
public:
    HeapBlockList() = default;
    ~HeapBlockList() { reset(); }
    HeapBlockList(const HeapBlockList&) = delete;
    HeapBlockList& operator=(const HeapBlockList&) = delete;

    // Room for `capacity` blocks in all; false, and the blocks so far kept,
    // when the array cannot have it.
    bool reserve(std::size_t capacity) {
        if (capacity > static_cast<std::size_t>(-1) / sizeof(T*)) return false;
        void* grown = std::realloc(blocks_, capacity ? capacity * sizeof(T*) : 1);
        if (!grown) return false;
        blocks_ = static_cast<T**>(grown);
        return true;
    }
    // Takes `block` into a slot reserve() made.
    void push(T* block) { blocks_[count_++] = block; }
    T* const* data() const { return blocks_; }
    std::size_t count() const { return count_; }
    void reset() {
        for (std::size_t i = 0; i < count_; ++i) std::free(blocks_[i]);
        std::free(blocks_);
        blocks_ = nullptr;
        count_ = 0;
    }

private:
    T** blocks_ = nullptr;
    std::size_t count_ = 0;
};

// Room for a count of elements known only at run time: inline for up to N
// of them, from the heap for more.
template <class T, std::size_t N>
class InlineOrHeapArray {
public:
    // Room for `count` elements, or null when the heap has none (room given
    // before is then gone).
    T* allocate(std::size_t count) {
        if (count <= N) return inline_;
        heap_ = allocateArray<T>(count);
        return heap_.get();
    }

private:
    T inline_[N] = {};
    HeapArray<T> heap_;
};

}  // namespace vantrell
