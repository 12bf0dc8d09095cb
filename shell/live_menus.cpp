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
ShellMenu* liveHead = nullptr;  // linked through ShellMenu::nextLive_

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

void addLiveMenu(ShellMenu* menu) {
    LiveListLock lock;
    menu->nextLive_ = liveHead;
    liveHead = menu;
}

bool takeLiveMenu(ShellMenu* menu) {
    if (!menu) return false;
    LiveListLock lock;
    for (ShellMenu** link = &liveHead; *link; link = &(*link)->nextLive_) {
        if (*link != menu) continue;
        *link = menu->nextLive_;
        menu->nextLive_ = nullptr;
        return true;
    }
    return false;
}

}  // namespace vantrell
