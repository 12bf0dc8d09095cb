#include "jni_support.h"

#include "errors.h"
#include "scoped_jni.h"

namespace vantrell {

std::atomic<InitState> initState{NotTried};
JavaBindings javaBindings;

bool bindClassAndMethod(JNIEnv* env, const char* className, const char* memberName, const char* signature,
                        PermanentGlobalRef<jclass>* classSlot, jmethodID* methodSlot) {
    // The VM raises its own OutOfMemoryError when it cannot.
    if (env->EnsureLocalCapacity(1) < 0) return false;

    LocalRef<jclass> cls(env, env->FindClass(className));
    if (!cls) {
        if (!env->ExceptionCheck()) throwIllegalState(env, "Cannot find class");
        return false;
    }
    jmethodID method = env->GetMethodID(cls.get(), memberName, signature);
    if (!method) return throwIllegalState(env, "Cannot find method");
    const PermanentGlobalRef<jclass> global = PermanentGlobalRef<jclass>::make(env, cls.get());
    if (!global) return false;
    cls.reset();

    *classSlot = global;
    *methodSlot = method;
    return true;
}

void initialise(JNIEnv* env) {
    if (initState.load(std::memory_order_acquire) != NotTried) return;

    struct Binding {
        const char* className;
        const char* member;
        const char* signature;
        ClassAndMethod* slot;
    };
    JavaBindings& b = javaBindings;
    const Binding bindings[] = {
#define VANTRELL_BINDING_ROW(slot, className, member, signature) {className, member, signature, &b.slot},
        VANTRELL_JAVA_BINDINGS(VANTRELL_BINDING_ROW)
#undef VANTRELL_BINDING_ROW
    };
    for (const Binding& binding : bindings) {
        if (!bindClassAndMethod(env, binding.className, binding.member, binding.signature, &binding.slot->cls,
                                &binding.slot->method)) {
            initState.store(Failed, std::memory_order_release);
            return;
        }
    }
    initState.store(Ready, std::memory_order_release);
}

}  // namespace vantrell
