#include "optional_function.h"

namespace vantrell {

void* OptionalFunctionSlot::address() {
    // Read from the import table on every call.
    const LookUp current = &GetProcAddress;
    if (answeredBy_.load(std::memory_order_acquire) == current) return address_.load(std::memory_order_relaxed);
    void* found = nullptr;
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(module_()), &module))
        found = reinterpret_cast<void*>(current(module, name_));
    address_.store(found, std::memory_order_relaxed);
    answeredBy_.store(current, std::memory_order_release);
    return found;
}

}  // namespace vantrell
