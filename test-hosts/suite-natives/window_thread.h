// Runs a Java Runnable on the thread that owns a window (for an AWT frame:
// the toolkit's thread, which pumps its messages), as the application calls
// the menu natives on its window's own thread. A hook of that thread's
// window procedure calls the Runnable while the calling thread waits in
// SendMessageW.
#pragma once

#include <windows.h>
#include <jni.h>

namespace suite {

// True when the Runnable ran and returned; otherwise false with an
// exception pending: the Runnable's own, or one that says why it did not run.
bool runOnWindowThread(JNIEnv* env, HWND window, jobject task);

}  // namespace suite
