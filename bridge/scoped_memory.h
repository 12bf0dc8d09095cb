// Scope objects for native memory: run-time heap buffers and memory that
// Windows hands out (LocalFree, GlobalFree, CoTaskMemFree).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <cstddef>
#include <cstdlib>

namespace vantrell {

template <class T, void (*Free)(void*)>
class UniqueMemory {
public:
    UniqueMemory() = default;
    explicit UniqueMemory(T* p) : p_(p) {}
    ~UniqueMemory() { reset(); }
    UniqueMemory(const UniqueMemory&) = delete;
    UniqueMemory& operator=(const UniqueMemory&) = delete;
    UniqueMemory(UniqueMemory&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    UniqueMemory& operator=(UniqueMemory&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p_) Free(p_);
        p_ = p;
    }
    T* get() const { return p_; }
    T** put() {
        reset();
        return &p_;
    }
    T* release() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    explicit operator bool() const { return p_ != nullptr; }
    T& operator[](std::size_t i) const { return p_[i]; }

private:
    T* p_ = nullptr;
};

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

}  // namespace vantrell
