// JNI functions that run Java code: NewObject and the Call*Method family
// (virtual, nonvirtual and static), with arguments decoded from the
// method's signature.
#include "jni_common.h"

#include "call_arguments.h"
#include "method_signature.h"

#include <cstdarg>
#include <exception>

namespace host {
namespace {

enum class CallKind { Virtual, Nonvirtual, Static };

// Where the arguments come from: a jvalue array (the A forms) or a
// va_list (the others).
struct Args {
    const jvalue* array = nullptr;
    va_list* list = nullptr;
};

std::string describe(const Method& m) { return m.owner->name + "." + m.name + m.signature; }

const Method* methodArgument(ThreadEnv* t, Fn f, jmethodID id) {
    auto* m = reinterpret_cast<const Method*>(id);
    if (!id) {
        report(t, f, "the method id is null");
        return nullptr;
    }
    for (const Method* known : t->knownMethods)
        if (known == m) return m;
    if (!t->vm->isKnownMethod(m)) {
        report(t, f, "not a method id of this VM");
        return nullptr;
    }
    t->knownMethods[t->nextKnown++ % t->knownMethods.size()] = m;
    return m;
}

// False when an object argument is a bad reference or of the wrong class
// (both reported).
bool readArguments(ThreadEnv* t, Fn f, const Method& m, Args a, std::vector<Value>& out) {
    bool ok = true;
    out.reserve(m.parameters.size());
    for (size_t i = 0; i < m.parameters.size(); ++i) {
        const std::string& d = m.parameters[i];
        Value v;
        v.type = jnicodec::valueLetter(d);
        v.v = jnicodec::readArgument(v.type, a.array, a.list, i);
        if (v.type == 'L') {
            jobject ref = v.v.l;
            v.v.l = nullptr;
            v.obj = argument(t, ref, f);
            if (ref && !v.obj) ok = false;
            Class* expected = nullptr;
            if (v.obj) {
                expected = m.parameterClasses[i];
                if (!expected) expected = t->vm->classForDescriptor(d);
            }
            if (expected && !v.obj->cls->isA(expected)) {
                report(t, f, "argument " + std::to_string(i + 1) + " of " + describe(m) + " is a " + v.obj->cls->name);
                ok = false;
            }
        }
        out.push_back(v);
    }
    return ok;
}

Value runBody(ThreadEnv* t, Fn f, const Method& body, Object* self, const std::vector<Value>& args) {
    try {
        Value r = body.body(t->vm->vm, self, args);
        char expected = jnicodec::valueLetter(body.result);
        if (r.type != 'V' && r.type != expected) {
            report(t, f, "host method " + describe(body) + " returned a value of type " + r.type);
            return Value();
        }
        return r;
    } catch (const std::exception& e) {
        report(t, f, "host method " + describe(body) + " threw " + e.what());
        return Value();
    }
}

// What a call produced; `t` is null when the call did not get going.
struct Outcome {
    ThreadEnv* t = nullptr;
    Fn f = Fn::GetVersion;
    Value value;
};

Outcome invoke(ThreadEnv* t, Fn f, CallKind kind, jobject obj, jclass clazz, const Method* m, Args a, char expected) {
    Outcome out;
    out.f = f;
    std::vector<Value> args;
    bool argsOk = readArguments(t, f, *m, a, args);
    Object* self = nullptr;
    const Method* body = m;
    if (kind == CallKind::Static) {
        Class* cls = requiredClass(t, clazz, f);
        if (!cls) return out;
        if (!m->isStatic) {
            report(t, f, describe(*m) + " is not a static method");
            return out;
        }
        if (!cls->isA(m->owner)) {
            report(t, f, "method id of " + describe(*m) + " used with class " + cls->name);
            return out;
        }
    } else {
        self = required(t, obj, f, "the object");
        if (!self) return out;
        if (m->isStatic) {
            report(t, f, describe(*m) + " is a static method");
            return out;
        }
        if (!self->cls->isA(m->owner)) {
            report(t, f, "method id of " + describe(*m) + " used on an object of class " + self->cls->name);
            return out;
        }
        if (kind == CallKind::Nonvirtual) {
            Class* cls = requiredClass(t, clazz, f);
            if (!cls) return out;
            if (!cls->isA(m->owner) || !self->cls->isA(cls)) {
                report(t, f, "method id of " + describe(*m) + " used with class " + cls->name);
                return out;
            }
        } else if (const Method* impl = self->cls->findMethod(m->name, m->signature); impl && impl->body) {
            body = impl;
        }
    }
    if (jnicodec::valueLetter(m->result) != expected) {
        report(t, f, describe(*m) + " does not return " + std::string(1, expected));
        return out;
    }
    t->uncheckedCall = f;
    if (!argsOk || generalFaultFires(t, f)) return out;
    out.t = t;
    if (!body->body) return out;
    Value r = runBody(t, f, *body, self, args);
    if (!t->pending) out.value = r;
    return out;
}

template <class R>
R resultAs(const Outcome& o);
template <>
void resultAs<void>(const Outcome&) {}
template <>
jobject resultAs<jobject>(const Outcome& o) {
    return o.t ? newLocal(o.t, o.value.obj, o.f) : nullptr;
}
template <>
jboolean resultAs<jboolean>(const Outcome& o) {
    return o.value.v.z;
}
template <>
jbyte resultAs<jbyte>(const Outcome& o) {
    return o.value.v.b;
}
template <>
jchar resultAs<jchar>(const Outcome& o) {
    return o.value.v.c;
}
template <>
jshort resultAs<jshort>(const Outcome& o) {
    return o.value.v.s;
}
template <>
jint resultAs<jint>(const Outcome& o) {
    return o.value.v.i;
}
template <>
jlong resultAs<jlong>(const Outcome& o) {
    return o.value.v.j;
}
template <>
jfloat resultAs<jfloat>(const Outcome& o) {
    return o.value.v.f;
}
template <>
jdouble resultAs<jdouble>(const Outcome& o) {
    return o.value.v.d;
}

Outcome run(JNIEnv* env, Fn f, CallKind kind, jobject obj, jclass clazz, jmethodID id, Args a, char expected) {
    ThreadEnv* t = enter(env, f);
    if (!t) return Outcome();
    const Method* m = methodArgument(t, f, id);
    if (!m) return Outcome();
    if (logging(t)) logArguments(t, describe(*m));
    return invoke(t, f, kind, obj, clazz, m, a, expected);
}

Outcome runV(JNIEnv* env, Fn f, CallKind kind, jobject obj, jclass clazz, jmethodID id, va_list ap, char expected) {
    va_list copy;  // NOLINT(cppcoreguidelines-init-variables): va_start or va_copy gives it its value
    va_copy(copy, ap);
    Args a;
    a.list = &copy;
    Outcome o = run(env, f, kind, obj, clazz, id, a, expected);
    va_end(copy);
    return o;
}

// For each result type: the variadic, va_list and jvalue forms of the
// virtual, nonvirtual and static calls.
#define HOST_CALL_FUNCTIONS(Type, R, letter) \
    R JNICALL_VARIADIC Call##Type##Method(JNIEnv* env, jobject obj, jmethodID id, ...) { \
        va_list ap; \
        va_start(ap, id); \
        Outcome o = runV(env, Fn::Call##Type##Method, CallKind::Virtual, obj, nullptr, id, ap, letter); \
        va_end(ap); \
        return resultAs<R>(o); \
    } \
    R JNICALL Call##Type##MethodV(JNIEnv* env, jobject obj, jmethodID id, va_list ap) { \
        return resultAs<R>(runV(env, Fn::Call##Type##MethodV, CallKind::Virtual, obj, nullptr, id, ap, letter)); \
    } \
    R JNICALL Call##Type##MethodA(JNIEnv* env, jobject obj, jmethodID id, const jvalue* args) { \
        Args a; \
        a.array = args; \
        return resultAs<R>(run(env, Fn::Call##Type##MethodA, CallKind::Virtual, obj, nullptr, id, a, letter)); \
    } \
    R JNICALL_VARIADIC CallNonvirtual##Type##Method(JNIEnv* env, jobject obj, jclass clazz, jmethodID id, ...) { \
        va_list ap; \
        va_start(ap, id); \
        Outcome o = runV(env, Fn::CallNonvirtual##Type##Method, CallKind::Nonvirtual, obj, clazz, id, ap, letter); \
        va_end(ap); \
        return resultAs<R>(o); \
    } \
    R JNICALL CallNonvirtual##Type##MethodV(JNIEnv* env, jobject obj, jclass clazz, jmethodID id, va_list ap) { \
        return resultAs<R>( \
            runV(env, Fn::CallNonvirtual##Type##MethodV, CallKind::Nonvirtual, obj, clazz, id, ap, letter)); \
    } \
    R JNICALL CallNonvirtual##Type##MethodA(JNIEnv* env, jobject obj, jclass clazz, jmethodID id, \
                                            const jvalue* args) { \
        Args a; \
        a.array = args; \
        return resultAs<R>( \
            run(env, Fn::CallNonvirtual##Type##MethodA, CallKind::Nonvirtual, obj, clazz, id, a, letter)); \
    } \
    R JNICALL_VARIADIC CallStatic##Type##Method(JNIEnv* env, jclass clazz, jmethodID id, ...) { \
        va_list ap; \
        va_start(ap, id); \
        Outcome o = runV(env, Fn::CallStatic##Type##Method, CallKind::Static, nullptr, clazz, id, ap, letter); \
        va_end(ap); \
        return resultAs<R>(o); \
    } \
    R JNICALL CallStatic##Type##MethodV(JNIEnv* env, jclass clazz, jmethodID id, va_list ap) { \
        return resultAs<R>( \
            runV(env, Fn::CallStatic##Type##MethodV, CallKind::Static, nullptr, clazz, id, ap, letter)); \
    } \
    R JNICALL CallStatic##Type##MethodA(JNIEnv* env, jclass clazz, jmethodID id, const jvalue* args) { \
        Args a; \
        a.array = args; \
        return resultAs<R>(run(env, Fn::CallStatic##Type##MethodA, CallKind::Static, nullptr, clazz, id, a, letter)); \
    }

HOST_CALL_FUNCTIONS(Object, jobject, 'L')
HOST_CALL_FUNCTIONS(Boolean, jboolean, 'Z')
HOST_CALL_FUNCTIONS(Byte, jbyte, 'B')
HOST_CALL_FUNCTIONS(Char, jchar, 'C')
HOST_CALL_FUNCTIONS(Short, jshort, 'S')
HOST_CALL_FUNCTIONS(Int, jint, 'I')
HOST_CALL_FUNCTIONS(Long, jlong, 'J')
HOST_CALL_FUNCTIONS(Float, jfloat, 'F')
HOST_CALL_FUNCTIONS(Double, jdouble, 'D')
HOST_CALL_FUNCTIONS(Void, void, 'V')
#undef HOST_CALL_FUNCTIONS

jobject newObject(JNIEnv* env, Fn f, jclass clazz, jmethodID id, Args a) {
    ThreadEnv* t = enter(env, f);
    if (!t) return nullptr;
    Class* cls = requiredClass(t, clazz, f);
    const Method* m = methodArgument(t, f, id);
    if (!cls || !m) return nullptr;
    if (logging(t)) logArguments(t, describe(*m));
    if (m->name != "<init>") {
        report(t, f, describe(*m) + " is not a constructor");
        return nullptr;
    }
    if (m->owner != cls) {
        report(t, f, "constructor of " + m->owner->name + " used to make a " + cls->name);
        return nullptr;
    }
    std::vector<Value> args;
    if (!readArguments(t, f, *m, a, args)) return nullptr;
    if (cls->isInterface || cls->isAbstract || cls->isArray) {
        raise(t, "java/lang/InstantiationException", cls->name);
        return nullptr;
    }
    Vm::Impl& vm = *t->vm;
    if (generalFaultFires(t, f)) return nullptr;
    Object* o = vm.vm.newObject(cls);
    o->ctor = m;
    o->ctorArgs = std::move(args);
    const std::vector<Value>& recorded = o->ctorArgs;
    if (o->kind == Kind::Throwable && !recorded.empty() && recorded[0].obj && recorded[0].obj->kind == Kind::String) {
        o->message = recorded[0].obj->utf8();
        o->hasMessage = true;
    }
    if (m->body) runBody(t, f, *m, o, recorded);
    if (t->pending) return nullptr;
    return newLocal(t, o, f);
}

jobject JNICALL_VARIADIC NewObject(JNIEnv* env, jclass clazz, jmethodID id, ...) {
    va_list ap;  // NOLINT(cppcoreguidelines-init-variables): va_start or va_copy gives it its value
    va_start(ap, id);
    Args a;
    a.list = &ap;
    jobject r = newObject(env, Fn::NewObject, clazz, id, a);
    va_end(ap);
    return r;
}

jobject JNICALL NewObjectV(JNIEnv* env, jclass clazz, jmethodID id, va_list ap) {
    va_list copy;  // NOLINT(cppcoreguidelines-init-variables): va_start or va_copy gives it its value
    va_copy(copy, ap);
    Args a;
    a.list = &copy;
    jobject r = newObject(env, Fn::NewObjectV, clazz, id, a);
    va_end(copy);
    return r;
}

jobject JNICALL NewObjectA(JNIEnv* env, jclass clazz, jmethodID id, const jvalue* args) {
    Args a;
    a.array = args;
    return newObject(env, Fn::NewObjectA, clazz, id, a);
}

}  // namespace

void installCallFunctions(JNINativeInterface_& table) {
    table.NewObject = NewObject;
    table.NewObjectV = NewObjectV;
    table.NewObjectA = NewObjectA;
#define HOST_INSTALL_CALLS(Type) \
    table.Call##Type##Method = Call##Type##Method; \
    table.Call##Type##MethodV = Call##Type##MethodV; \
    table.Call##Type##MethodA = Call##Type##MethodA; \
    table.CallNonvirtual##Type##Method = CallNonvirtual##Type##Method; \
    table.CallNonvirtual##Type##MethodV = CallNonvirtual##Type##MethodV; \
    table.CallNonvirtual##Type##MethodA = CallNonvirtual##Type##MethodA; \
    table.CallStatic##Type##Method = CallStatic##Type##Method; \
    table.CallStatic##Type##MethodV = CallStatic##Type##MethodV; \
    table.CallStatic##Type##MethodA = CallStatic##Type##MethodA;
    HOST_INSTALL_CALLS(Object)
    HOST_INSTALL_CALLS(Boolean)
    HOST_INSTALL_CALLS(Byte)
    HOST_INSTALL_CALLS(Char)
    HOST_INSTALL_CALLS(Short)
    HOST_INSTALL_CALLS(Int)
    HOST_INSTALL_CALLS(Long)
    HOST_INSTALL_CALLS(Float)
    HOST_INSTALL_CALLS(Double)
    HOST_INSTALL_CALLS(Void)
#undef HOST_INSTALL_CALLS
}

}  // namespace host
