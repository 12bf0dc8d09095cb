// Helpers shared by the JNI functions of the stand-in VM (jni_*.cpp).
#pragma once

#include "vm_impl.h"

#include <string>

namespace host {

// Counts the call and checks the calling discipline. Null when the
// function must not go on (an exception is pending and it is not one of
// the functions allowed then); it should return zero/null.
ThreadEnv* enter(JNIEnv* env, Fn f);

// While the call log is on, adds the salient arguments to the entry of the
// call being made.
void logArguments(ThreadEnv* t, const std::string& what);
inline bool logging(const ThreadEnv* t) { return t->vm->logging.load(std::memory_order_relaxed); }

// Records "<Function>: <what>".
void report(ThreadEnv* t, Fn f, const std::string& what);

// The object behind a reference argument; null for null and for a bad
// reference (reported).
Object* argument(ThreadEnv* t, jobject ref, Fn f);
// As argument(), but null is reported too ("<what> is null").
Object* required(ThreadEnv* t, jobject ref, Fn f, const char* what);
// A non-null argument of the given kind, e.g. a java.lang.String.
Object* requiredKind(ThreadEnv* t, jobject ref, Fn f, Kind kind, const char* what);
Class* requiredClass(ThreadEnv* t, jclass ref, Fn f);

jobject newLocal(ThreadEnv* t, Object* obj, Fn f);
void raise(ThreadEnv* t, const char* className, const std::string& message);
// Counts a call of `f`, a function that can fail in a real VM; true when
// the general fault (Faults::failCallAt) fires on it, with what that VM
// would leave pending raised. The caller then fails the call.
bool generalFaultFires(ThreadEnv* t, Fn f);

void installClassFunctions(JNINativeInterface_& table);
void installCallFunctions(JNINativeInterface_& table);
void installStringFunctions(JNINativeInterface_& table);
void installArrayFunctions(JNINativeInterface_& table);
void installReferenceFunctions(JNINativeInterface_& table);
void installInvokeFunctions(JNIInvokeInterface_& table);

}  // namespace host
