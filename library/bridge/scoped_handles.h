// Scope objects for kernel handles, find handles, menus, C streams and COM
// references, all of them owners of one kind (unique_owner.h).
#pragma once

#include "unique_owner.h"

#include <windows.h>
#include <unknwn.h>

#include <cstdio>

namespace vantrell {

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
struct MenuTraits {
    using Type = HMENU;
    static HMENU invalid() { return nullptr; }
    static void close(HMENU menu) { DestroyMenu(menu); }
};
struct StreamTraits {
    using Type = FILE*;
    static FILE* invalid() { return nullptr; }
    static void close(FILE* stream) { std::fclose(stream); }
};
template <class T>
struct ComRefTraits {
    using Type = T*;
    static T* invalid() { return nullptr; }
    static void close(T* p) { p->Release(); }
};

// A file or object handle (CloseHandle); null and INVALID_HANDLE_VALUE both mean none.
using UniqueHandle = UniqueOwner<KernelHandleTraits>;
// A FindFirstFileW handle (FindClose).
using UniqueFindHandle = UniqueOwner<FindHandleTraits>;
// A menu the library made (DestroyMenu).
using UniqueMenu = UniqueOwner<MenuTraits>;
// A C stream (fclose).
using UniqueStream = UniqueOwner<StreamTraits>;
// A COM interface reference owned alone: released when the owner goes,
// handed on by moving, never shared by copying (a second owner takes a
// reference of its own with AddRef).
template <class T>
using UniqueComRef = UniqueOwner<ComRefTraits<T>>;

}  // namespace vantrell
