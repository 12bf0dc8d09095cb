#include "jni_support.h"

#include "errors.h"
#include "scoped_jni.h"

#include <cstdio>

namespace vantrell {

namespace {

// The written texts "Cannot find class" and "Cannot find method", followed by
// what is missing: "Cannot find method com/vantrell/io/UrlEx.<init>(Ljava/lang/String;J)V".
// A name too long for the buffer is cut; the text still begins as written.
struct MissingBindingText {
    char text[512];
};

MissingBindingText missingClassText(const char* className) {
    MissingBindingText message{};
    std::snprintf(message.text, sizeof message.text, "Cannot find class %s", className);
    return message;
}

MissingBindingText missingMethodText(const char* className, const char* memberName, const char* signature) {
    MissingBindingText message{};
    std::snprintf(message.text, sizeof message.text, "Cannot find method %s.%s%s", className, memberName, signature);
    return message;
}

}  // namespace

std::atomic<InitState> initState{InitState::NotTried};
JavaBindings javaBindings;

bool bindClassAndMethod(JNIEnv* env, const char* className, const char* memberName, const char* signature,
                        PermanentGlobalRef<jclass>* classSlot, jmethodID* methodSlot) {
    // The VM raises its own OutOfMemoryError when it cannot.
    if (env->EnsureLocalCapacity(1) < 0) return false;

    LocalRef<jclass> cls(env, env->FindClass(className));
    if (!cls) {
        if (!env->ExceptionCheck()) throwIllegalState(env, missingClassText(className).text);
        return false;
    }
    jmethodID method = env->GetMethodID(cls.get(), memberName, signature);
    if (!method) return throwIllegalState(env, missingMethodText(className, memberName, signature).text);
    const PermanentGlobalRef<jclass> global = PermanentGlobalRef<jclass>::make(env, cls.get());
    if (!global) return false;
    cls.reset();

    *classSlot = global;
    *methodSlot = method;
    return true;
}

void initialise(JNIEnv* env) {
    if (initState.load(std::memory_order_acquire) != InitState::NotTried) return;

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
            initState.store(InitState::Failed, std::memory_order_release);
            return;
        }
    }
    initState.store(InitState::Ready, std::memory_order_release);
}

}  // namespace vantrell
