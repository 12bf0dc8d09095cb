// Scope objects for kernel handles, find handles and COM references.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace vantrell {

// A handle that is closed by Traits::close and has Traits::invalid() as
// its empty value (null counts as empty too). Closing keeps the thread's
// last error as it was, so a failure can be reported after the handle is
// gone.
template <class Traits>
class UniqueHandleOf {
public:
    using H = typename Traits::Type;
    UniqueHandleOf() : h_(Traits::invalid()) {}
    explicit UniqueHandleOf(H h) : h_(h) {}
    ~UniqueHandleOf() { reset(); }
    UniqueHandleOf(const UniqueHandleOf&) = delete;
    UniqueHandleOf& operator=(const UniqueHandleOf&) = delete;
    UniqueHandleOf(UniqueHandleOf&& o) noexcept : h_(o.release()) {}
    UniqueHandleOf& operator=(UniqueHandleOf&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    void reset(H h = Traits::invalid()) {
        if (valid()) {
            const DWORD lastError = GetLastError();
            Traits::close(h_);
            SetLastError(lastError);
        }
        h_ = h;
    }
    [[nodiscard]] H release() {
        H h = h_;
        h_ = Traits::invalid();
        return h;
    }
    H get() const { return h_; }
    bool valid() const { return h_ != Traits::invalid() && h_ != nullptr; }
    explicit operator bool() const { return valid(); }

private:
    H h_;
};

struct KernelHandleTraits {
    using Type = HANDLE;
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct FindHandleTraits {
    using Type = HANDLE;
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindClose(h); }
};

// A file or object handle (CloseHandle); null and INVALID_HANDLE_VALUE both mean none.
using UniqueHandle = UniqueHandleOf<KernelHandleTraits>;
// A FindFirstFileW handle (FindClose).
using UniqueFindHandle = UniqueHandleOf<FindHandleTraits>;

// A COM interface reference owned alone: released when the owner goes,
// handed on by moving, never shared by copying (a second owner takes a
// reference of its own with AddRef).
template <class T>
class UniqueComRef {
public:
    UniqueComRef() = default;
    explicit UniqueComRef(T* p) : p_(p) {}
    ~UniqueComRef() { reset(); }
    UniqueComRef(const UniqueComRef&) = delete;
    UniqueComRef& operator=(const UniqueComRef&) = delete;
    UniqueComRef(UniqueComRef&& o) noexcept : p_(o.release()) {}
    UniqueComRef& operator=(UniqueComRef&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    // Releases the reference held, then holds `p`.
    void reset(T* p = nullptr) {
        if (p_) p_->Release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    [[nodiscard]] T* release() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace vantrell
