// The ShellMenu objects that nShellMenuAttach has returned and
// nShellMenuDestroy has not destroyed yet. A value that the application
// hands back is destroyed only when it is one of them: a second destroy,
// or a value that was never returned, must not reach a destructor.
#pragma once

#include "shell_menu.h"

namespace vantrell {

// Adds an object that attached successfully.
void addLiveMenu(ShellMenu* menu);

// Removes `menu` when it is live; false (and nothing removed) when it is
// not. The caller then owns the object it was given.
bool takeLiveMenu(ShellMenu* menu);

}  // namespace vantrell
