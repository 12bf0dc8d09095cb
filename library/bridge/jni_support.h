// The Java classes and methods the library calls back, bound once by
// nInitStatic, and the readiness guard of the natives that use them.
#pragma once

#include "errors.h"
#include "java_bindings.h"
#include "scoped_jni.h"

#include <jni.h>

#include <atomic>

namespace vantrell {

enum class InitState : int { NotTried = 0, Ready = 1, Failed = -1 };

struct ClassAndMethod {
    PermanentGlobalRef<jclass> cls;
    jmethodID method = nullptr;
};

// One pair per row of java_side.table (java_bindings.h, generated):
// fileInfo (com/vantrell/io/FileInfo.<init>), isCanceled
// (IProgressMonitor.isCanceled), ... Called through java_calls.h.
struct JavaBindings {
#define VANTRELL_BINDING_SLOT(slot, className, member, signature) ClassAndMethod slot;
    VANTRELL_JAVA_BINDINGS(VANTRELL_BINDING_SLOT)
#undef VANTRELL_BINDING_SLOT
};

// Written by nInitStatic (release, after the bindings) and read by the
// guard of every native (acquire), which may run on any thread.
extern std::atomic<InitState> initState;
extern JavaBindings javaBindings;

// Resolves one pair: a global reference to the class and the method id.
// Both slots are written together, and only on success.
bool bindClassAndMethod(JNIEnv* env, const char* className, const char* memberName, const char* signature,
                        PermanentGlobalRef<jclass>* classSlot, jmethodID* methodSlot);

// Binds every pair in the table's order, stopping at the first failure; runs once.
void initialise(JNIEnv* env);

// True when the library is ready; otherwise raises IllegalStateException
// "Not initialized" (unless an exception is pending) and the caller returns.
inline bool requireReady(JNIEnv* env) {
    if (initState.load(std::memory_order_acquire) == InitState::Ready) return true;
    return throwIllegalState(env, "Not initialized");
}

}  // namespace vantrell
