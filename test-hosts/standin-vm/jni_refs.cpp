// JNI functions on references, local frames and exceptions, and the
// JavaVM invocation interface.
#include "jni_common.h"
#include "unicode_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

jint JNICALL Throw(JNIEnv* env, jthrowable obj) {
    ThreadEnv* t = enter(env, Fn::Throw);
    if (!t) return JNI_ERR;
    Object* e = requiredKind(t, obj, Fn::Throw, Kind::Throwable, "the throwable");
    if (!e) return JNI_ERR;
    t->pending = e;
    return JNI_OK;
}

jint JNICALL ThrowNew(JNIEnv* env, jclass clazz, const char* msg) {
    ThreadEnv* t = enter(env, Fn::ThrowNew);
    if (!t) return JNI_ERR;
    Class* cls = requiredClass(t, clazz, Fn::ThrowNew);
    if (!cls) return JNI_ERR;
    if (logging(t)) logArguments(t, cls->name + (msg ? std::string(": ") + msg : std::string()));
    if (!cls->isA(t->vm->throwableClass)) {
        report(t, Fn::ThrowNew, cls->name + " is not a Throwable");
        return JNI_ERR;
    }
    if (generalFaultFires(t, Fn::ThrowNew)) return JNI_ENOMEM;
    std::u16string chars;
    if (msg) {
        jnicodec::Utf8Check check = jnicodec::decodeModifiedUtf8(msg, std::strlen(msg), chars);
        if (check == jnicodec::Utf8Check::Malformed)
            report(t, Fn::ThrowNew, "message is not valid modified UTF-8");
        else if (check == jnicodec::Utf8Check::FourByteSequence)
            report(t, Fn::ThrowNew, "message has a 4-byte UTF-8 sequence, which modified UTF-8 does not use");
    }
    t->pending = t->vm->newThrowable(cls->name, jnicodec::toUtf8(chars), msg != nullptr);
    return JNI_OK;
}

jthrowable JNICALL ExceptionOccurred(JNIEnv* env) {
    ThreadEnv* t = enter(env, Fn::ExceptionOccurred);
    return t ? static_cast<jthrowable>(newLocal(t, t->pending, Fn::ExceptionOccurred)) : nullptr;
}

void JNICALL ExceptionDescribe(JNIEnv* env) {
    ThreadEnv* t = enter(env, Fn::ExceptionDescribe);
    if (!t || !t->pending) return;
    std::string name = t->pending->cls->name;
    std::replace(name.begin(), name.end(), '/', '.');
    std::fprintf(stderr, "Exception in native code: %s%s%s\n", name.c_str(), t->pending->hasMessage ? ": " : "",
                 t->pending->message.c_str());
    t->pending = nullptr;
}

void JNICALL ExceptionClear(JNIEnv* env) {
    if (ThreadEnv* t = enter(env, Fn::ExceptionClear)) t->pending = nullptr;
}

jboolean JNICALL ExceptionCheck(JNIEnv* env) {
    ThreadEnv* t = enter(env, Fn::ExceptionCheck);
    return t && t->pending ? JNI_TRUE : JNI_FALSE;
}

void JNICALL FatalError(JNIEnv* env, const char* msg) {
    enter(env, Fn::FatalError);
    auto* t = static_cast<ThreadEnv*>(env);
    std::string text = std::string("FatalError: ") + (msg ? msg : "(no message)");
    t->vm->violation(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

jint JNICALL PushLocalFrame(JNIEnv* env, jint capacity) {
    ThreadEnv* t = enter(env, Fn::PushLocalFrame);
    if (!t) return JNI_ERR;
    if (logging(t)) logArguments(t, std::to_string(capacity));
    if (capacity < 0) {
        report(t, Fn::PushLocalFrame, "negative capacity " + std::to_string(capacity));
        return JNI_ERR;
    }
    if (generalFaultFires(t, Fn::PushLocalFrame)) return JNI_ENOMEM;
    t->vm->pushFrame(*t, std::max(t->vm->localBound, size_t(capacity)), true);
    return JNI_OK;
}

jobject JNICALL PopLocalFrame(JNIEnv* env, jobject result) {
    ThreadEnv* t = enter(env, Fn::PopLocalFrame);
    if (!t) return nullptr;
    if (!t->top().byPushLocalFrame) {
        report(t, Fn::PopLocalFrame, "no frame made by PushLocalFrame to pop");
        return nullptr;
    }
    Object* kept = argument(t, result, Fn::PopLocalFrame);
    t->vm->popFrame(*t, "PopLocalFrame");
    return newLocal(t, kept, Fn::PopLocalFrame);
}

jobject JNICALL NewGlobalRef(JNIEnv* env, jobject ref) {
    ThreadEnv* t = enter(env, Fn::NewGlobalRef);
    if (!t || generalFaultFires(t, Fn::NewGlobalRef)) return nullptr;
    Object* o = argument(t, ref, Fn::NewGlobalRef);
    return t->vm->newRef(*t, o, RefKind::Global, "NewGlobalRef");
}

void JNICALL DeleteGlobalRef(JNIEnv* env, jobject ref) {
    if (ThreadEnv* t = enter(env, Fn::DeleteGlobalRef)) t->vm->deleteRef(*t, ref, RefKind::Global, "DeleteGlobalRef");
}

void JNICALL DeleteLocalRef(JNIEnv* env, jobject ref) {
    if (ThreadEnv* t = enter(env, Fn::DeleteLocalRef)) t->vm->deleteRef(*t, ref, RefKind::Local, "DeleteLocalRef");
}

jweak JNICALL NewWeakGlobalRef(JNIEnv* env, jobject ref) {
    ThreadEnv* t = enter(env, Fn::NewWeakGlobalRef);
    if (!t) return nullptr;
    Object* o = argument(t, ref, Fn::NewWeakGlobalRef);
    if (generalFaultFires(t, Fn::NewWeakGlobalRef)) return nullptr;
    return t->vm->newRef(*t, o, RefKind::Weak, "NewWeakGlobalRef");
}

void JNICALL DeleteWeakGlobalRef(JNIEnv* env, jweak ref) {
    if (ThreadEnv* t = enter(env, Fn::DeleteWeakGlobalRef))
        t->vm->deleteRef(*t, ref, RefKind::Weak, "DeleteWeakGlobalRef");
}

jboolean JNICALL IsSameObject(JNIEnv* env, jobject a, jobject b) {
    ThreadEnv* t = enter(env, Fn::IsSameObject);
    if (!t) return JNI_FALSE;
    return argument(t, a, Fn::IsSameObject) == argument(t, b, Fn::IsSameObject) ? JNI_TRUE : JNI_FALSE;
}

jobject JNICALL NewLocalRef(JNIEnv* env, jobject ref) {
    ThreadEnv* t = enter(env, Fn::NewLocalRef);
    return t ? newLocal(t, argument(t, ref, Fn::NewLocalRef), Fn::NewLocalRef) : nullptr;
}

jint JNICALL EnsureLocalCapacity(JNIEnv* env, jint capacity) {
    ThreadEnv* t = enter(env, Fn::EnsureLocalCapacity);
    if (!t) return JNI_ERR;
    if (logging(t)) logArguments(t, std::to_string(capacity));
    if (capacity < 0) {
        report(t, Fn::EnsureLocalCapacity, "negative capacity " + std::to_string(capacity));
        return JNI_ERR;
    }
    if (generalFaultFires(t, Fn::EnsureLocalCapacity)) return JNI_ENOMEM;
    std::lock_guard<std::recursive_mutex> lock(t->vm->mutex);
    Frame& f = t->top();
    f.bound = std::max(f.bound, f.refs.size() + size_t(capacity));
    return JNI_OK;
}

jobjectRefType JNICALL GetObjectRefType(JNIEnv* env, jobject ref) {
    ThreadEnv* t = enter(env, Fn::GetObjectRefType);
    if (!t) return JNIInvalidRefType;
    switch (t->vm->kindOf(ref)) {
    case RefKind::Local: return JNILocalRefType;
    case RefKind::Global: return JNIGlobalRefType;
    case RefKind::Weak: return JNIWeakGlobalRefType;
    default: return JNIInvalidRefType;
    }
}

jint JNICALL GetJavaVM(JNIEnv* env, JavaVM** vm) {
    ThreadEnv* t = enter(env, Fn::GetJavaVM);
    if (!t) return JNI_ERR;
    *vm = &t->vm->javaVm;
    return JNI_OK;
}

// --- JavaVM ----------------------------------------------------------------

Vm::Impl& implOf(JavaVM* vm) { return *static_cast<JavaVmHolder*>(vm)->vm; }

jint JNICALL DestroyJavaVM(JavaVM*) { return JNI_ERR; }

jint JNICALL AttachCurrentThread(JavaVM* vm, void** penv, void*) {
    *penv = static_cast<JNIEnv*>(&implOf(vm).current());
    return JNI_OK;
}

jint JNICALL DetachCurrentThread(JavaVM*) { return JNI_OK; }

jint JNICALL GetEnv(JavaVM* vm, void** penv, jint version) {
    switch (version) {
    case JNI_VERSION_1_1:
    case JNI_VERSION_1_2:
    case JNI_VERSION_1_4:
    case JNI_VERSION_1_6:
    case JNI_VERSION_1_8: *penv = static_cast<JNIEnv*>(&implOf(vm).current()); return JNI_OK;
    default: *penv = nullptr; return JNI_EVERSION;
    }
}

}  // namespace

void installReferenceFunctions(JNINativeInterface_& table) {
    table.Throw = Throw;
    table.ThrowNew = ThrowNew;
    table.ExceptionOccurred = ExceptionOccurred;
    table.ExceptionDescribe = ExceptionDescribe;
    table.ExceptionClear = ExceptionClear;
    table.ExceptionCheck = ExceptionCheck;
    table.FatalError = FatalError;
    table.PushLocalFrame = PushLocalFrame;
    table.PopLocalFrame = PopLocalFrame;
    table.NewGlobalRef = NewGlobalRef;
    table.DeleteGlobalRef = DeleteGlobalRef;
    table.DeleteLocalRef = DeleteLocalRef;
    table.NewWeakGlobalRef = NewWeakGlobalRef;
    table.DeleteWeakGlobalRef = DeleteWeakGlobalRef;
    table.IsSameObject = IsSameObject;
    table.NewLocalRef = NewLocalRef;
    table.EnsureLocalCapacity = EnsureLocalCapacity;
    table.GetObjectRefType = GetObjectRefType;
    table.GetJavaVM = GetJavaVM;
}

void installInvokeFunctions(JNIInvokeInterface_& table) {
    table.DestroyJavaVM = DestroyJavaVM;
    table.AttachCurrentThread = AttachCurrentThread;
    table.DetachCurrentThread = DetachCurrentThread;
    table.GetEnv = GetEnv;
    table.AttachCurrentThreadAsDaemon = AttachCurrentThread;
}

}  // namespace host
