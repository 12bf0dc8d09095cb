// The Java classes and methods the library calls back, bound once by
// nInitStatic, and the readiness guard of the natives that use them.
#pragma once

#include "errors.h"
#include "scoped_jni.h"

#include <jni.h>

#include <atomic>

namespace vantrell {

enum InitState : int { NotTried = 0, Ready = 1, Failed = -1 };

struct ClassAndMethod {
    PermanentGlobalRef<jclass> cls;
    jmethodID method = nullptr;
};

struct JavaBindings {
    ClassAndMethod fileInfo;          // com/vantrell/io/FileInfo.<init>
    ClassAndMethod fileInfoEx;        // com/vantrell/io/FileInfoEx.<init>
    ClassAndMethod isCanceled;        // IProgressMonitor.isCanceled
    ClassAndMethod bytesTransferred;  // ISyncProgressMonitor.bytesTransferred
    ClassAndMethod urlEx;             // com/vantrell/io/UrlEx.<init>
    ClassAndMethod principal;         // com/vantrell/io/Principal.<init>
};

// Written by nInitStatic (release, after the bindings) and read by the
// guard of every native (acquire), which may run on any thread.
extern std::atomic<InitState> initState;
extern JavaBindings javaBindings;

// Resolves one pair: a global reference to the class and the method id.
// Both slots are written together, and only on success.
bool bindClassAndMethod(JNIEnv* env, const char* className, const char* memberName, const char* signature,
                        PermanentGlobalRef<jclass>* classSlot, jmethodID* methodSlot);

// Binds all six pairs in order, stopping at the first failure; runs once.
void initialise(JNIEnv* env);

// True when the library is ready; otherwise raises IllegalStateException
// "Not initialized" (unless an exception is pending) and the caller returns.
inline bool requireReady(JNIEnv* env) {
    if (initState.load(std::memory_order_acquire) == Ready) return true;
    throwIllegalState(env, "Not initialized");
    return false;
}

}  // namespace vantrell
