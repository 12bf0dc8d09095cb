// JNI functions on classes: lookup, hierarchy, instances and method ids.
#include "jni_common.h"

namespace host {
namespace {

jint JNICALL GetVersion(JNIEnv* env) {
    if (!enter(env, Fn::GetVersion)) return 0;
    return JNI_VERSION_1_8;
}

jclass JNICALL FindClass(JNIEnv* env, const char* name) {
    ThreadEnv* t = enter(env, Fn::FindClass);
    if (!t) return nullptr;
    if (!name) {
        report(t, Fn::FindClass, "the class name is null");
        return nullptr;
    }
    Vm& vm = t->vm->vm;
    std::string n = name;
    logArguments(t, n);
    if (n.find('.') != std::string::npos) {
        report(t, Fn::FindClass, "class name " + n + " uses '.' where JNI names use '/'");
        raise(t, "java/lang/NoClassDefFoundError", n);
        return nullptr;
    }
    if (generalFaultFires(t, Fn::FindClass)) return nullptr;
    if (!vm.faults.missingClass.empty() && n == vm.faults.missingClass) {
        if (vm.faults.missingClassRaises) raise(t, "java/lang/NoClassDefFoundError", n);
        return nullptr;
    }
    Class* cls = n[0] == '[' ? t->vm->classForDescriptor(n) : vm.findClass(n);
    if (!cls) {
        raise(t, "java/lang/NoClassDefFoundError", n);
        return nullptr;
    }
    return static_cast<jclass>(newLocal(t, vm.classObject(cls), Fn::FindClass));
}

jclass JNICALL GetSuperclass(JNIEnv* env, jclass sub) {
    ThreadEnv* t = enter(env, Fn::GetSuperclass);
    if (!t) return nullptr;
    Class* cls = requiredClass(t, sub, Fn::GetSuperclass);
    if (!cls || cls->isInterface || !cls->super) return nullptr;
    return static_cast<jclass>(newLocal(t, t->vm->vm.classObject(cls->super), Fn::GetSuperclass));
}

jboolean JNICALL IsAssignableFrom(JNIEnv* env, jclass sub, jclass sup) {
    ThreadEnv* t = enter(env, Fn::IsAssignableFrom);
    if (!t) return JNI_FALSE;
    Class* a = requiredClass(t, sub, Fn::IsAssignableFrom);
    Class* b = requiredClass(t, sup, Fn::IsAssignableFrom);
    return a && b && a->isA(b) ? JNI_TRUE : JNI_FALSE;
}

jobject JNICALL AllocObject(JNIEnv* env, jclass clazz) {
    ThreadEnv* t = enter(env, Fn::AllocObject);
    if (!t) return nullptr;
    Class* cls = requiredClass(t, clazz, Fn::AllocObject);
    if (!cls) return nullptr;
    if (cls->isInterface || cls->isAbstract || cls->isArray) {
        raise(t, "java/lang/InstantiationException", cls->name);
        return nullptr;
    }
    if (generalFaultFires(t, Fn::AllocObject)) return nullptr;
    return newLocal(t, t->vm->vm.newObject(cls), Fn::AllocObject);
}

jclass JNICALL GetObjectClass(JNIEnv* env, jobject obj) {
    ThreadEnv* t = enter(env, Fn::GetObjectClass);
    if (!t) return nullptr;
    Object* o = required(t, obj, Fn::GetObjectClass, "the object");
    if (!o) return nullptr;
    return static_cast<jclass>(newLocal(t, t->vm->vm.classObject(o->cls), Fn::GetObjectClass));
}

jboolean JNICALL IsInstanceOf(JNIEnv* env, jobject obj, jclass clazz) {
    ThreadEnv* t = enter(env, Fn::IsInstanceOf);
    if (!t) return JNI_FALSE;
    Object* o = argument(t, obj, Fn::IsInstanceOf);
    Class* cls = requiredClass(t, clazz, Fn::IsInstanceOf);
    if (!cls) return JNI_FALSE;
    if (!obj) return JNI_TRUE;  // null is an instance of every class for JNI
    return o && o->cls->isA(cls) ? JNI_TRUE : JNI_FALSE;
}

jmethodID lookUpMethod(JNIEnv* env, Fn f, jclass clazz, const char* name, const char* sig, bool isStatic) {
    ThreadEnv* t = enter(env, f);
    if (!t) return nullptr;
    Class* cls = requiredClass(t, clazz, f);
    if (!cls) return nullptr;
    if (!name || !sig) {
        report(t, f, "the method name or signature is null");
        return nullptr;
    }
    if (logging(t)) logArguments(t, cls->name + "." + name + " " + sig);
    if (generalFaultFires(t, f)) return nullptr;
    const Faults& faults = t->vm->vm.faults;
    if (!faults.missingMethodName.empty() && faults.missingMethodClass == cls->name &&
        faults.missingMethodName == name) {
        if (faults.missingMethodRaises) raise(t, "java/lang/NoSuchMethodError", name);
        return nullptr;
    }
    Method* m = nullptr;
    if (std::string(name) == "<init>") {
        // Constructors are not inherited.
        for (const auto& own : cls->methods)
            if (own->name == name && own->signature == sig) m = own.get();
    } else {
        m = cls->findMethod(name, sig);
    }
    if (!m || m->isStatic != isStatic) {
        raise(t, "java/lang/NoSuchMethodError", name);
        return nullptr;
    }
    return reinterpret_cast<jmethodID>(m);
}

jmethodID JNICALL GetMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
    return lookUpMethod(env, Fn::GetMethodID, clazz, name, sig, false);
}

jmethodID JNICALL GetStaticMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
    return lookUpMethod(env, Fn::GetStaticMethodID, clazz, name, sig, true);
}

}  // namespace

void installClassFunctions(JNINativeInterface_& table) {
    table.GetVersion = GetVersion;
    table.FindClass = FindClass;
    table.GetSuperclass = GetSuperclass;
    table.IsAssignableFrom = IsAssignableFrom;
    table.AllocObject = AllocObject;
    table.GetObjectClass = GetObjectClass;
    table.IsInstanceOf = IsInstanceOf;
    table.GetMethodID = GetMethodID;
    table.GetStaticMethodID = GetStaticMethodID;
}

}  // namespace host
