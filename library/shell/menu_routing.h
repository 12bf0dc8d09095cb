// Routing of a window's menu messages to the shell's context menu.
#pragma once

#include "shell_menu.h"

#include <windows.h>

namespace vantrell {

LRESULT CALLBACK shellMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// True when the menu's context menu took the message; `result` then holds
// what the window procedure returns.
bool routeMenuMessage(ShellMenu& menu, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Carries out the shell command with the given identifier.
bool invokeMenuCommand(ShellMenu& menu, WORD commandId);

// Destroys an object that nShellMenuDestroy took from the live ones; when
// a command chosen from its menu is already queued for its window, the
// object stays (retired) until that command has reached the shell.
void destroyShellMenuObject(ShellMenu* menu);

// Releases the retired objects that no message will release any more: those
// whose window is gone, or whose routing procedure another component took
// out of the window's chain (one that replaced the window's procedure
// before the library did, and unhooked). Their command, the message that
// releases them and WM_NCDESTROY all pass them by. Every attach and every
// destroy runs this first.
void releaseStrandedMenus();

// Puts shellMenuWndProc in the window and returns the window's own
// procedure, which the window keeps as a property so that its messages are
// passed on whichever ShellMenu is current. A window that still has
// shellMenuWndProc in its chain keeps it as it is. Null when nothing was
// replaced.
WNDPROC installMenuRouting(HWND window);
// Puts the window's own procedure back while shellMenuWndProc is the
// window's current procedure; otherwise leaves it in the chain, passing
// every message on.
void removeMenuRouting(HWND window, WNDPROC previous);

}  // namespace vantrell
