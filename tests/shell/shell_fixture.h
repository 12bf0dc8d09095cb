// What the shell tests share: a thread with COM initialised (as the
// application's user-interface thread has), a real top-level window of
// the test's own, and the natives typed for calling.
#pragma once

#include "support/dll_test.h"
#include "support/scratch_dir.h"
#include "support/shell_stand_ins.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace shell_test {

// A popup window whose client area starts at (x, y) on the screen; hidden
// (showing one makes Wine wait for the X server to map it).
// Its own procedure records the messages the tests send and answers them
// with kAnswer, so that a message passed on is told from one the shell took.
class TestWindow {
public:
    static constexpr LRESULT kAnswer = 0x5EE;

    TestWindow(int x = 100, int y = 200);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return hwnd_; }
    static WNDPROC ownProcedure();
    WNDPROC currentProcedure() const;
    std::vector<MenuMessage> seen;
    // Runs for each recorded message, as the application's handler would.
    std::function<void(const MenuMessage&)> onMessage;

private:
    HWND hwnd_ = nullptr;
};

// A handle as the application passes it: a Java long.
template <class H>
jlong asLong(H handle) {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(handle));
}

class ShellTest : public testing_support::DllTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A String[] of the paths (a null Object* in `elements` stays null).
    host::Object* stringArray(const std::vector<host::Object*>& elements);
    host::Object* paths(const std::vector<std::wstring>& paths);

    jlong attach(jlong window, jlong menu, host::Object* paths, bool subclass);
    jlong attach(HWND window, HMENU menu, const std::vector<std::wstring>& files, bool subclass) {
        return attach(asLong(window), asLong(menu), paths(files), subclass);
    }
    void destroy(jlong object);
    jlong thumbnail(host::Object* path, jint width, jint height);
    jlong thumbnail(const std::wstring& path, jint width = 96, jint height = 64);

    // A window, or the test is skipped when there is no display.
    TestWindow& window();

    testing_support::ScratchDir scratch;
    std::unique_ptr<TestWindow> window_;
    bool comReady_ = false;
};

// Shell tests that need the window: skipped when Wine has no display.
class ShellWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!window().handle()) GTEST_SKIP() << "no top-level window: Wine needs an X display (Xvfb)";
    }
    HWND hwnd() { return window().handle(); }
};

// The menu's items: identifier, or 0 for a separator.
std::vector<UINT> menuItemIds(HMENU menu);
// Position of the item whose text, without '&', is `text`; -1 if none.
int findMenuItem(HMENU menu, const std::wstring& text);

}  // namespace shell_test
