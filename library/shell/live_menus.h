// The ShellMenu objects that nShellMenuAttach has returned and
// nShellMenuDestroy has not destroyed yet, each under a value of its own.
// The value is a count, not the object's address: the heap gives a new
// object the address of one destroyed before, and a stale value handed
// back must never name the new object. No value is given out twice within
// the process, and each fits the pointer-sized part of a Java long, which
// is all that nShellMenuDestroy reads of it.
#pragma once

#include "shell_menu.h"

#include <jni.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace vantrell {

// The pointer-sized part of a value as the application hands it back, and
// a value as the application gets it (sign-extended, as handles are).
inline std::uintptr_t liveMenuValue(jlong value) {
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value));
}
inline jlong liveMenuLong(std::uintptr_t value) { return static_cast<jlong>(static_cast<std::intptr_t>(value)); }

// A value that was never given out and never will be again; 0 once every
// value has been used.
std::uintptr_t reserveLiveMenuValue();

// Adds an object that attached successfully, under a reserved value.
void addLiveMenu(ShellMenu* menu, std::uintptr_t value);

// Removes the object of `value` when it is live and returns it (the caller
// then owns it); null, and nothing removed, when no live object has it.
ShellMenu* takeLiveMenu(std::uintptr_t value);

// Objects whose destroy came while a command chosen from their menu was
// queued for their window (an application's toolkit says the menu closed
// before that command arrives). Each routes that command and then goes;
// none is live: its value is dead from the destroy on.
void retireMenu(ShellMenu* menu);
// The first retired object of the window; null when none.
ShellMenu* retiredMenuOf(HWND window);
// The retired object at the position in their list; null past its end.
ShellMenu* retiredMenuAt(std::size_t position);
// Takes the object out of the retired ones; the caller then owns it. False
// when it was not one of them.
bool forgetRetiredMenu(ShellMenu* menu);

// Whether a live object other than `except` routes the window.
bool otherMenuRoutes(HWND window, const ShellMenu* except);

// The window is going: no object routes its messages any more, and none
// puts a procedure back into it (the current one, which may be no live
// object yet, included).
void endRoutingOf(HWND window);

}  // namespace vantrell
