#include "menu_routing.h"

#include <shlobj.h>

namespace vantrell {

namespace {

// The procedure that shellMenuWndProc replaced in a window. Kept with the
// window rather than only in a ShellMenu, because the window may outlive
// the object that is current (a second attach before the first destroy
// makes currentShellMenu point elsewhere, and any destroy clears it).
constexpr wchar_t kPreviousProcProperty[] = L"vantrell.ShellMenu.previousWndProc";

static_assert(sizeof(void*) != 4 || sizeof(CMINVOKECOMMANDINFOEX) == 64, "the invoke record of a 32-bit process");

WNDPROC windowsOwnProcedure(HWND window) {
    return reinterpret_cast<WNDPROC>(GetPropW(window, kPreviousProcProperty));
}

}  // namespace

WNDPROC installMenuRouting(HWND window) {
    const auto routing = reinterpret_cast<LONG_PTR>(&shellMenuWndProc);
    // Already routed for a ShellMenu that still lives: replacing again
    // would make the routing procedure its own predecessor.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == routing) return windowsOwnProcedure(window);

    // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 hands the window procedure back as a LONG_PTR
    auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, routing));
    if (!previous) return nullptr;
    if (!SetPropW(window, kPreviousProcProperty, reinterpret_cast<HANDLE>(previous))) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        return nullptr;
    }
    return previous;
}

void removeMenuRouting(HWND window, WNDPROC previous) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropW(window, kPreviousProcProperty);
}

bool invokeMenuCommand(ShellMenu& menu, WORD commandId) {
    POINT origin = {0, 0};
    ClientToScreen(menu.ownerWindow, &origin);

    CMINVOKECOMMANDINFOEX info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = CMIC_MASK_PTINVOKE;
    if (GetKeyState(VK_CONTROL) < 0) info.fMask |= CMIC_MASK_CONTROL_DOWN;
    if (GetKeyState(VK_SHIFT) < 0) info.fMask |= CMIC_MASK_SHIFT_DOWN;
    const WORD verb = static_cast<WORD>(commandId - MENU_ID_FIRST);
    info.hwnd = menu.ownerWindow;
    info.lpVerb = MAKEINTRESOURCEA(verb);
    info.lpVerbW = MAKEINTRESOURCEW(verb);
    info.nShow = SW_SHOWNORMAL;
    info.ptInvoke = origin;
    return SUCCEEDED(menu.contextMenu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)));
}

bool routeMenuMessage(ShellMenu& menu, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        if (wParam != 0 || menu.version < 2) return false;
        if (FAILED(static_cast<IContextMenu2*>(menu.contextMenu)->HandleMenuMsg(message, wParam, lParam)))
            return false;
        *result = TRUE;
        return true;
    case WM_INITMENUPOPUP:
        if (menu.version < 2) return false;
        return SUCCEEDED(static_cast<IContextMenu2*>(menu.contextMenu)->HandleMenuMsg(message, wParam, lParam));
    case WM_MENUCHAR:
        if (menu.version != 3) return false;
        return SUCCEEDED(
            static_cast<IContextMenu3*>(menu.contextMenu)->HandleMenuMsg2(message, wParam, lParam, result));
    case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        if (HIWORD(wParam) != 0 || id < MENU_ID_FIRST || id > MENU_ID_LAST) return false;
        return invokeMenuCommand(menu, id);
    }
    default:
        return false;
    }
}

LRESULT CALLBACK shellMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ShellMenu* menu = currentShellMenu;
    if (menu && menu->prevWndProc && menu->ownerWindow == window) {
        // Read first: the shell may run the application's code, which may
        // destroy the object, while it handles the message.
        const WNDPROC previous = menu->prevWndProc;
        const HWND owner = menu->ownerWindow;
        LRESULT result = 0;
        if (routeMenuMessage(*menu, message, wParam, lParam, &result)) return result;
        return CallWindowProcW(previous, owner, message, wParam, lParam);
    }
    // No current object routes this window: it goes on as if the library
    // were not there.
    if (WNDPROC previous = windowsOwnProcedure(window))
        return CallWindowProcW(previous, window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vantrell
