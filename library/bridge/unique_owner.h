// The one owning scope type of the library: a value held alone, released
// when the owner goes, handed on by moving, never copied. Traits say what
// is held and how it goes back:
//   using Type = ...;           the value (a handle or a pointer)
//   static Type invalid();      the value that holds nothing
//   static void close(Type);    gives a held value back
// A null value holds nothing either. Closing keeps the thread's last error
// as it was, so that a failure can be reported after its owners are gone.
#pragma once

#include <windows.h>

#include <cstddef>

namespace vantrell {

template <class Traits>
class UniqueOwner {
public:
    using Type = typename Traits::Type;

    UniqueOwner() = default;
    explicit UniqueOwner(Type value) : value_(value) {}
    ~UniqueOwner() { reset(); }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;
    UniqueOwner(UniqueOwner&& other) noexcept : value_(other.release()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    // Closes the value held, then holds `value`; the value held already
    // stays as it is.
    void reset(Type value = Traits::invalid()) {
        if (value == value_) return;
        if (valid()) {
            const DWORD lastError = GetLastError();
            Traits::close(value_);
            SetLastError(lastError);
        }
        value_ = value;
    }
    // Hands the value to the caller, who then owns it.
    [[nodiscard]] Type release() {
        const Type value = value_;
        value_ = Traits::invalid();
        return value;
    }
    // Closes the value held and gives the slot to a function that writes a
    // new one.
    Type* put() {
        reset();
        return &value_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    Type get() const { return value_; }
    bool valid() const { return value_ != Traits::invalid() && value_ != Type(); }
    explicit operator bool() const { return valid(); }
    // For owners of pointers: the object or the element pointed to.
    Type operator->() const { return value_; }
    auto& operator[](std::size_t i) const { return value_[i]; }

private:
    Type value_ = Traits::invalid();
};

}  // namespace vantrell
