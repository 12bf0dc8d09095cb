// Scope objects for kernel handles, find handles, menus, C streams and COM
// references, all of them owners of one kind (unique_owner.h).
#pragma once

#include "unique_owner.h"

#include <windows.h>
#include <unknwn.h>

#include <cstdint>
#include <cstdio>

namespace vantrell {

// One kind of owned value in a line: its type, the function that gives it
// back, and the value that holds nothing besides null (-1 for
// INVALID_HANDLE_VALUE).
template <class T, auto Close, std::intptr_t None = 0>
struct OwnedKind {
    using Type = T;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the kind's "none", as Win32 defines INVALID_HANDLE_VALUE
    static T invalid() { return reinterpret_cast<T>(None); }
    static void close(T value) { Close(value); }
};

template <class T>
void releaseComRef(T* object) {
    object->Release();
}

// A file or object handle (CloseHandle); null and INVALID_HANDLE_VALUE both mean none.
using UniqueHandle = UniqueOwner<OwnedKind<HANDLE, CloseHandle, -1>>;
// A FindFirstFileW handle (FindClose).
using UniqueFindHandle = UniqueOwner<OwnedKind<HANDLE, FindClose, -1>>;
// A menu the library made (DestroyMenu).
using UniqueMenu = UniqueOwner<OwnedKind<HMENU, DestroyMenu>>;
// A C stream (fclose).
using UniqueStream = UniqueOwner<OwnedKind<FILE*, std::fclose>>;
// A COM interface reference owned alone: released when the owner goes,
// handed on by moving, never shared by copying (a second owner takes a
// reference of its own with AddRef).
template <class T>
using UniqueComRef = UniqueOwner<OwnedKind<T*, releaseComRef<T>>>;

}  // namespace vantrell
