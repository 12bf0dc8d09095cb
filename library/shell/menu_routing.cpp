#include "menu_routing.h"

#include "live_menus.h"

#include <shlobj.h>

#include <cstddef>

namespace vantrell {

namespace {

// The procedure that shellMenuWndProc replaced in a window. Kept with the
// window rather than only in a ShellMenu, because the window may outlive
// the object that is current (a second attach before the first destroy
// makes currentShellMenu point elsewhere, and any destroy clears it).
constexpr wchar_t kPreviousProcProperty[] = L"vantrell.ShellMenu.previousWndProc";

static_assert(sizeof(void*) != 4 || sizeof(CMINVOKECOMMANDINFOEX) == 64, "the invoke record of a 32-bit process");

WNDPROC windowsOwnProcedure(HWND window) { return reinterpret_cast<WNDPROC>(GetPropW(window, kPreviousProcProperty)); }

// A message of the library's own that shellMenuWndProc answers with its
// own address wherever it is in a window's chain; other procedures pass it
// on, and the window's own answers something else (an unknown message).
UINT probeMessage() {
    static const UINT message = RegisterWindowMessageW(L"vantrell.ShellMenu.inChain");
    return message;
}
LRESULT probeAnswer() { return reinterpret_cast<LRESULT>(&shellMenuWndProc); }

// Posted to the window when an object is retired, behind the command that
// kept it: the object goes when this arrives, if the command did not come.
UINT releaseMessage() {
    static const UINT message = RegisterWindowMessageW(L"vantrell.ShellMenu.release");
    return message;
}

// Whether shellMenuWndProc is still in the window's chain. A component
// that replaced the procedure before the library did, and unhooks by
// putting back the procedure it saved, takes the library's out with its
// own, and the property stays behind. Only a window of the calling thread
// is asked (a window of another thread would make the call wait on that
// thread); one of another thread is taken to have it.
bool routingInChain(HWND window) {
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&shellMenuWndProc)) return true;
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() || probeMessage() == 0) return true;
    return SendMessageW(window, probeMessage(), 0, 0) == probeAnswer();
}

// Owner-drawn items of a menu, not of a control: both records begin with
// the control type.
bool isMenuItemRecord(WPARAM wParam, LPARAM lParam) {
    if (wParam != 0 || lParam == 0) return false;
    static_assert(offsetof(DRAWITEMSTRUCT, CtlType) == 0 && offsetof(MEASUREITEMSTRUCT, CtlType) == 0,
                  "both records begin with the control type");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the record's address
    return *reinterpret_cast<const UINT*>(lParam) == ODT_MENU;
}

// A command chosen from a menu. A control's notification carries the
// control's window in lParam (and a button's click 0 in the high word, as
// a menu does); an accelerator carries 1 in the high word.
bool isMenuCommand(WPARAM wParam, LPARAM lParam) { return HIWORD(wParam) == 0 && lParam == 0; }

// A command for the shell: of one of its items, and not chosen from
// another menu of the application's (which may give its items the shell's
// identifiers). The menu's loop highlights an item before it posts its
// command; a command that code posts has no highlight of its own and is
// judged by its identifier alone.
bool isShellCommand(const ShellMenu& menu, WPARAM wParam, LPARAM lParam) {
    return isMenuCommand(wParam, lParam) && !menu.highlightElsewhere() &&
           menu.shellItems().ownsItem(LOWORD(wParam), menu.ownerWindow());
}

// The record whose address a message carries.
template <class Record>
const Record& recordOf(LPARAM lParam) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the record's address
    return *reinterpret_cast<const Record*>(lParam);
}

}  // namespace

WNDPROC installMenuRouting(HWND window) {
    // The window still has the routing procedure in its chain, on top or
    // under another component's: installing it again would make it its own
    // predecessor. It routes for the new object where it is. A property
    // that outlived the procedure's place in the chain is dropped.
    if (WNDPROC own = windowsOwnProcedure(window)) {
        if (routingInChain(window)) return own;
        RemovePropW(window, kPreviousProcProperty);
    }

    const auto routing = reinterpret_cast<LONG_PTR>(&shellMenuWndProc);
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
    // Another component replaced the procedure after the library did and
    // holds the routing procedure as its own predecessor. Putting the
    // window's procedure back would unhook that component, and its own
    // unhook would later bring back a routing procedure without the window's
    // procedure to pass messages to. The routing procedure stays in the
    // chain, with the property, and passes every message on. When it is no
    // longer in the chain at all, only the property is left to drop.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&shellMenuWndProc)) {
        if (!routingInChain(window)) RemovePropW(window, kPreviousProcProperty);
        return;
    }
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropW(window, kPreviousProcProperty);
}

namespace {

// A command of the shell's that the user chose from the object's menu and
// that is queued for its window. The menu's loop posts the command before
// it closes the menu, so it is there while the application handles the
// menu's closing (SWT's Hide event).
bool shellCommandQueued(const ShellMenu& menu) {
    if (!menu.prevWndProc()) return false;
    MSG queued;
    if (!PeekMessageW(&queued, menu.ownerWindow(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE | PM_QS_POSTMESSAGE))
        return false;
    return isShellCommand(menu, queued.wParam, queued.lParam);
}

// Destroys a retired object. Another object may route the window by now
// (attached after this one's destroy): its routing stays.
void releaseRetired(ShellMenu* menu) {
    ShellMenu* current = currentShellMenu;
    if (otherMenuRoutes(menu->ownerWindow(), menu)) menu->routingEnded();
    delete menu;
    if (current != menu) currentShellMenu = current;
}

// A command for the window's retired object: carried out by its shell,
// then the object goes. False when the window has no retired object or the
// command is not of its shell's items.
bool routeRetiredCommand(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    ShellMenu* retired = retiredMenuOf(window);
    if (!retired || !isShellCommand(*retired, wParam, lParam)) return false;
    forgetRetiredMenu(retired);
    const WNDPROC previous = retired->prevWndProc();
    const bool invoked = invokeMenuCommand(*retired, LOWORD(wParam));
    releaseRetired(retired);
    if (invoked)
        *result = 0;
    else
        *result = previous ? CallWindowProcW(previous, window, WM_COMMAND, wParam, lParam)
                           : DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    return true;
}

// The window is going: no message follows WM_NCDESTROY. The routing ends
// before the window's own procedure sees it (which may destroy the
// objects): the property goes, the window's procedure is put back where
// the library's is on top, and no object puts anything back later (a new
// window may get the old handle).
LRESULT endRoutingOnNcDestroy(HWND window, WPARAM wParam, LPARAM lParam) {
    const WNDPROC own = windowsOwnProcedure(window);
    RemovePropW(window, kPreviousProcProperty);
    if (own && GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&shellMenuWndProc))
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    endRoutingOf(window);
    while (ShellMenu* retired = retiredMenuOf(window)) {
        forgetRetiredMenu(retired);
        retired->routingEnded();
        releaseRetired(retired);
    }
    if (own) return CallWindowProcW(own, window, WM_NCDESTROY, wParam, lParam);
    return DefWindowProcW(window, WM_NCDESTROY, wParam, lParam);
}

}  // namespace

void releaseStrandedMenus() {
    for (std::size_t i = 0; ShellMenu* retired = retiredMenuAt(i);) {
        // The object is not read again until it is taken out of the list:
        // the probe runs the window's other procedures, which may release it.
        const HWND window = retired->ownerWindow();
        const bool windowGone = !IsWindow(window);
        if (!windowGone && routingInChain(window)) {
            ++i;
            continue;
        }
        if (!forgetRetiredMenu(retired)) continue;
        if (windowGone) retired->routingEnded();  // a new window may have the handle
        releaseRetired(retired);
    }
}

void destroyShellMenuObject(ShellMenu* menu) {
    releaseStrandedMenus();
    // A retired object of the window owns the command that is queued (it
    // was chosen before this object was made), and still needs the routing
    // for it: the routing goes with that object.
    if (retiredMenuOf(menu->ownerWindow())) {
        menu->routingEnded();
        delete menu;
        return;
    }
    // Kept only while its routing is in the window's chain: out of it, the
    // command would never reach it.
    if (releaseMessage() != 0 && shellCommandQueued(*menu) && routingInChain(menu->ownerWindow()) &&
        PostMessageW(menu->ownerWindow(), releaseMessage(), 0, 0)) {
        retireMenu(menu);
        return;
    }
    delete menu;
}

bool invokeMenuCommand(ShellMenu& menu, WORD commandId) {
    POINT origin = {0, 0};
    ClientToScreen(menu.ownerWindow(), &origin);

    CMINVOKECOMMANDINFOEX info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = CMIC_MASK_PTINVOKE;
    if (GetKeyState(VK_CONTROL) < 0) info.fMask |= CMIC_MASK_CONTROL_DOWN;
    if (GetKeyState(VK_SHIFT) < 0) info.fMask |= CMIC_MASK_SHIFT_DOWN;
    const WORD verb = static_cast<WORD>(commandId - menu.shellItems().first());
    info.hwnd = menu.ownerWindow();
    info.lpVerb = MAKEINTRESOURCEA(verb);
    info.lpVerbW = MAKEINTRESOURCEW(verb);
    info.nShow = SW_SHOWNORMAL;
    info.ptInvoke = origin;
    const UniqueComRef<IContextMenu> held = callReference(menu.contextMenu());
    return SUCCEEDED(held->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)));
}

// Every call into the context menu goes through a reference of its own,
// and nothing of `menu` is read after it: the call may destroy the object.
// The shell gets only what belongs to its own items and menus; whatever
// the application's toolkit needs reaches the window.
bool routeMenuMessage(ShellMenu& menu, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    const ShellItems& items = menu.shellItems();
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
        if (!isMenuItemRecord(wParam, lParam) || menu.version() < 2) return false;
        const bool shells = message == WM_DRAWITEM
                                ? items.ownsItem(recordOf<DRAWITEMSTRUCT>(lParam).itemID, menu.ownerWindow()) &&
                                      items.ownsMenu(reinterpret_cast<HMENU>(recordOf<DRAWITEMSTRUCT>(lParam).hwndItem))
                                : items.ownsItem(recordOf<MEASUREITEMSTRUCT>(lParam).itemID, menu.ownerWindow());
        if (!shells) return false;
        const UniqueComRef<IContextMenu2> held = callReference(static_cast<IContextMenu2*>(menu.contextMenu()));
        if (FAILED(held->HandleMenuMsg(message, wParam, lParam))) return false;
        *result = TRUE;
        return true;
    }
    case WM_INITMENUPOPUP: {
        // The shell fills its submenus as they open; the application's
        // toolkit updates its items and tells the application the menu is
        // shown from the same message: both get it, the window's answer
        // counts.
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the menu's handle
        if (menu.version() < 2 || !items.ownsMenu(reinterpret_cast<HMENU>(wParam))) return false;
        const UniqueComRef<IContextMenu2> held = callReference(static_cast<IContextMenu2*>(menu.contextMenu()));
        held->HandleMenuMsg(message, wParam, lParam);
        return false;
    }
    case WM_MENUCHAR: {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the active menu's handle
        if (menu.version() != 3 || !items.ownsMenu(reinterpret_cast<HMENU>(lParam))) return false;
        const UniqueComRef<IContextMenu3> held = callReference(static_cast<IContextMenu3*>(menu.contextMenu()));
        return SUCCEEDED(held->HandleMenuMsg2(message, wParam, lParam, result));
    }
    case WM_MENUSELECT:
        // The menu that holds the highlighted item; none as the menu closes.
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the menu's handle
        if (lParam != 0) menu.noteHighlight(!items.ownsMenu(reinterpret_cast<HMENU>(lParam)));
        return false;
    case WM_COMMAND: {
        const bool shells = isShellCommand(menu, wParam, lParam);
        // A highlight tells where one command came from, no later one.
        if (isMenuCommand(wParam, lParam)) menu.noteHighlight(false);
        return shells && invokeMenuCommand(menu, LOWORD(wParam));
    }
    default: return false;
    }
}

LRESULT CALLBACK shellMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == probeMessage() && message != 0) return probeAnswer();
    if (message == WM_NCDESTROY) return endRoutingOnNcDestroy(window, wParam, lParam);
    if (message == releaseMessage() && message != 0) {
        if (ShellMenu* retired = retiredMenuOf(window)) {
            forgetRetiredMenu(retired);
            releaseRetired(retired);
        }
        return 0;
    }
    LRESULT retiredResult = 0;
    if (message == WM_COMMAND && routeRetiredCommand(window, wParam, lParam, &retiredResult)) return retiredResult;
    ShellMenu* menu = currentShellMenu;
    if (menu && menu->prevWndProc() && menu->ownerWindow() == window) {
        // Read first: the shell may run the application's code, which may
        // destroy the object, while it handles the message.
        const WNDPROC previous = menu->prevWndProc();
        const HWND owner = menu->ownerWindow();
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
