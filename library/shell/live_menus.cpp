#include "live_menus.h"

#include <windows.h>

#include <atomic>

namespace vantrell {

namespace {

// The menu natives belong on the window's user-interface thread, but a
// value may come back on any thread, so the list is locked. The lock is
// held for a few pointer steps only and never fails, so it is a spin lock
// that yields the processor while another thread holds it.
std::atomic_flag liveLock = ATOMIC_FLAG_INIT;
ShellMenu* liveHead = nullptr;     // linked through ShellMenu::nextLive_
std::uintptr_t lastValue = 0;      // the last value reserved; only grows
ShellMenu* retiredHead = nullptr;  // linked through ShellMenu::nextLive_ too

class LiveListLock {
public:
    LiveListLock() {
        while (liveLock.test_and_set(std::memory_order_acquire)) SwitchToThread();
    }
    ~LiveListLock() { liveLock.clear(std::memory_order_release); }
    LiveListLock(const LiveListLock&) = delete;
    LiveListLock& operator=(const LiveListLock&) = delete;
};

}  // namespace

std::uintptr_t reserveLiveMenuValue() {
    LiveListLock lock;
    if (lastValue == UINTPTR_MAX) return 0;
    return ++lastValue;
}

void addLiveMenu(ShellMenu* menu, std::uintptr_t value) {
    LiveListLock lock;
    menu->liveValue_ = value;
    menu->nextLive_ = liveHead;
    liveHead = menu;
}

ShellMenu* takeLiveMenu(std::uintptr_t value) {
    if (value == 0) return nullptr;
    LiveListLock lock;
    for (ShellMenu** link = &liveHead; *link; link = &(*link)->nextLive_) {
        ShellMenu* menu = *link;
        if (menu->liveValue_ != value) continue;
        *link = menu->nextLive_;
        menu->nextLive_ = nullptr;
        menu->liveValue_ = 0;
        return menu;
    }
    return nullptr;
}

void retireMenu(ShellMenu* menu) {
    LiveListLock lock;
    menu->nextLive_ = retiredHead;
    retiredHead = menu;
}

ShellMenu* retiredMenuOf(HWND window) {
    LiveListLock lock;
    for (ShellMenu* menu = retiredHead; menu; menu = menu->nextLive_)
        if (menu->ownerWindow() == window) return menu;
    return nullptr;
}

ShellMenu* retiredMenuAt(std::size_t position) {
    LiveListLock lock;
    ShellMenu* menu = retiredHead;
    for (; menu && position > 0; --position) menu = menu->nextLive_;
    return menu;
}

bool forgetRetiredMenu(ShellMenu* menu) {
    LiveListLock lock;
    for (ShellMenu** link = &retiredHead; *link; link = &(*link)->nextLive_) {
        if (*link != menu) continue;
        *link = menu->nextLive_;
        menu->nextLive_ = nullptr;
        return true;
    }
    return false;
}

bool otherMenuRoutes(HWND window, const ShellMenu* except) {
    LiveListLock lock;
    for (ShellMenu* menu = liveHead; menu; menu = menu->nextLive_)
        if (menu != except && menu->ownerWindow() == window && menu->prevWndProc()) return true;
    return false;
}

void endRoutingOf(HWND window) {
    if (currentShellMenu && currentShellMenu->ownerWindow() == window) currentShellMenu->routingEnded();
    LiveListLock lock;
    for (ShellMenu* menu = liveHead; menu; menu = menu->nextLive_)
        if (menu->ownerWindow() == window) menu->routingEnded();
}

}  // namespace vantrell
