// The Wine-side host process: started on the first native call of the JVM
// (once, whichever thread comes first), ended when the JVM ends (its
// standard input is a pipe whose only writer is this process).
#pragma once

#include <jni.h>

#include <string>

namespace jvmbridge {

// A new connection to the host for the calling Java thread, greeted and
// welcomed; -1 with a Java error raised when there is none to be had.
int connectToHost(JNIEnv* env);

// Called when a connection broke in the middle of a call: raises a
// java.lang.Error (replacing what was pending) that says how the host ended.
void reportHostLost(JNIEnv* env);

// Raises `className` with `message` unless an exception is pending.
void raiseJava(JNIEnv* env, const char* className, const std::string& message);

// For tests and the benchmark: the port the host listens on (0 before the
// first native call) and the counts of carried calls.
int hostPort();
void closeHostInput();

}  // namespace jvmbridge
