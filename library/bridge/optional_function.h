// System functions that not every supported Windows version has, found by
// name at run time. The library imports only what every version exports;
// a newer function is declared here and called through get(), which is null
// on a system without it.
#pragma once

#include <windows.h>

#include <atomic>

namespace vantrell {

// Where a function is looked up: the module that holds an address the
// library imports from it (on newer systems kernel32's functions live in
// kernelbase, and the import's own module is the one that has them).
using ModuleAnchor = const void* (*)();

// The module that provides the library's CreateFileW.
inline const void* fileFunctionsModule() { return reinterpret_cast<const void*>(&CreateFileW); }

// One function's address, looked up once per lookup function: the first
// call asks GetProcAddress, later calls reuse its answer (null included)
// for as long as the library's GetProcAddress import is the one that gave
// it. A test that puts a stand-in into that import is therefore answered
// by the stand-in, and by the system again once it is put back, in one
// process. Any thread may call: two first calls at once only repeat the
// same look-up, and the answer is stored before the mark that publishes it.
class OptionalFunctionSlot {
public:
    constexpr OptionalFunctionSlot(ModuleAnchor module, const char* name) : module_(module), name_(name) {}
    void* address();

private:
    using LookUp = FARPROC(WINAPI*)(HMODULE, LPCSTR);
    ModuleAnchor module_;
    const char* name_;
    std::atomic<void*> address_{nullptr};
    std::atomic<LookUp> answeredBy_{nullptr};
};

template <class Proc>
class OptionalSystemFunction {
public:
    constexpr OptionalSystemFunction(ModuleAnchor module, const char* name) : slot_(module, name) {}
    // The function, or null when the system has none.
    Proc get() { return reinterpret_cast<Proc>(slot_.address()); }

private:
    OptionalFunctionSlot slot_;
};

}  // namespace vantrell
