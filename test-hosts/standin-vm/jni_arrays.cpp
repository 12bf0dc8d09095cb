// JNI functions on arrays: Object[] and long[].
#include "jni_common.h"

#include <algorithm>

namespace host {
namespace {

bool inBounds(ThreadEnv* t, size_t size, jsize start, jsize len) {
    if (start < 0 || len < 0 || size_t(start) + size_t(len) > size) {
        raise(t, "java/lang/ArrayIndexOutOfBoundsException",
              "index " + std::to_string(start) + ", length " + std::to_string(len) + " of " + std::to_string(size));
        return false;
    }
    return true;
}

Object* objectArray(ThreadEnv* t, jobjectArray array, Fn f) {
    return requiredKind(t, array, f, Kind::ObjectArray, "the array");
}

Object* longArray(ThreadEnv* t, jarray array, Fn f) { return requiredKind(t, array, f, Kind::LongArray, "the array"); }

jsize JNICALL GetArrayLength(JNIEnv* env, jarray array) {
    ThreadEnv* t = enter(env, Fn::GetArrayLength);
    if (!t) return 0;
    Object* a = required(t, array, Fn::GetArrayLength, "the array");
    if (!a) return 0;
    if (a->kind == Kind::ObjectArray) return static_cast<jsize>(a->elements.size());
    if (a->kind == Kind::LongArray) return static_cast<jsize>(a->longs.size());
    report(t, Fn::GetArrayLength, "the array is a " + a->cls->name);
    return 0;
}

jobjectArray JNICALL NewObjectArray(JNIEnv* env, jsize len, jclass elementClass, jobject initialElement) {
    ThreadEnv* t = enter(env, Fn::NewObjectArray);
    if (!t) return nullptr;
    Class* cls = requiredClass(t, elementClass, Fn::NewObjectArray);
    if (logging(t) && cls) logArguments(t, std::to_string(len) + " " + cls->name);
    Object* init = argument(t, initialElement, Fn::NewObjectArray);
    if (!cls || (initialElement && !init)) return nullptr;
    if (init && !init->cls->isA(cls)) {
        report(t, Fn::NewObjectArray, "initial element is a " + init->cls->name + ", not a " + cls->name);
        return nullptr;
    }
    if (len < 0) {
        raise(t, "java/lang/NegativeArraySizeException", std::to_string(len));
        return nullptr;
    }
    Vm::Impl& vm = *t->vm;
    if (generalFaultFires(t, Fn::NewObjectArray)) return nullptr;
    Object* a = vm.vm.newObjectArray(cls, {});
    a->elements.assign(size_t(len), init);
    return static_cast<jobjectArray>(newLocal(t, a, Fn::NewObjectArray));
}

jobject JNICALL GetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    ThreadEnv* t = enter(env, Fn::GetObjectArrayElement);
    if (!t) return nullptr;
    if (logging(t)) logArguments(t, std::to_string(index));
    Object* a = objectArray(t, array, Fn::GetObjectArrayElement);
    if (!a || !inBounds(t, a->elements.size(), index, 1)) return nullptr;
    return newLocal(t, a->elements[size_t(index)], Fn::GetObjectArrayElement);
}

void JNICALL SetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value) {
    ThreadEnv* t = enter(env, Fn::SetObjectArrayElement);
    if (!t) return;
    if (logging(t)) logArguments(t, std::to_string(index));
    Object* a = objectArray(t, array, Fn::SetObjectArrayElement);
    Object* v = argument(t, value, Fn::SetObjectArrayElement);
    if (!a || (value && !v) || !inBounds(t, a->elements.size(), index, 1)) return;
    if (v && !v->cls->isA(a->elementClass)) {
        raise(t, "java/lang/ArrayStoreException", v->cls->name);
        return;
    }
    a->elements[size_t(index)] = v;
}

jlongArray JNICALL NewLongArray(JNIEnv* env, jsize len) {
    ThreadEnv* t = enter(env, Fn::NewLongArray);
    if (!t) return nullptr;
    if (logging(t)) logArguments(t, std::to_string(len));
    if (len < 0) {
        raise(t, "java/lang/NegativeArraySizeException", std::to_string(len));
        return nullptr;
    }
    if (generalFaultFires(t, Fn::NewLongArray)) return nullptr;
    Object* a = t->vm->vm.newLongArray({});
    a->longs.assign(size_t(len), 0);
    return static_cast<jlongArray>(newLocal(t, a, Fn::NewLongArray));
}

jlong* holdLongs(ThreadEnv* t, Object* a, HeldKind kind, jboolean* isCopy) {
    Held h;
    h.kind = kind;
    h.obj = a;
    h.longs = a->longs;
    guardBuffer(h, h.longs);  // also a distinct pointer for an empty array
    jlong* p = h.longs.data();
    t->vm->hold(*t, p, std::move(h));
    if (isCopy) *isCopy = JNI_TRUE;
    return p;
}

// Modes: 0 copies back and frees, JNI_COMMIT copies back, JNI_ABORT frees.
void releaseLongs(JNIEnv* env, Fn f, jarray array, void* elems, jint mode, HeldKind kind) {
    ThreadEnv* t = enter(env, f);
    if (!t) return;
    Object* a = argument(t, array, f);
    Held* h = t->vm->findHeld(elems, kind, a, slotName(f));
    if (!h) return;
    if (mode != 0 && mode != JNI_COMMIT && mode != JNI_ABORT) {
        report(t, f, "unknown release mode " + std::to_string(mode));
        return;
    }
    if (mode != JNI_ABORT) h->obj->longs.assign(h->longs.begin(), h->longs.begin() + std::ptrdiff_t(h->size));
    if (mode != JNI_COMMIT) t->vm->release(*t, elems);
}

jlong* JNICALL GetLongArrayElements(JNIEnv* env, jlongArray array, jboolean* isCopy) {
    ThreadEnv* t = enter(env, Fn::GetLongArrayElements);
    if (!t) return nullptr;
    Object* a = longArray(t, array, Fn::GetLongArrayElements);
    if (!a || generalFaultFires(t, Fn::GetLongArrayElements)) return nullptr;
    return holdLongs(t, a, HeldKind::LongElements, isCopy);
}

void JNICALL ReleaseLongArrayElements(JNIEnv* env, jlongArray array, jlong* elems, jint mode) {
    releaseLongs(env, Fn::ReleaseLongArrayElements, array, elems, mode, HeldKind::LongElements);
}

void JNICALL GetLongArrayRegion(JNIEnv* env, jlongArray array, jsize start, jsize len, jlong* buf) {
    ThreadEnv* t = enter(env, Fn::GetLongArrayRegion);
    if (!t) return;
    Object* a = longArray(t, array, Fn::GetLongArrayRegion);
    if (!a || !inBounds(t, a->longs.size(), start, len)) return;
    std::copy_n(a->longs.begin() + start, len, buf);
}

void JNICALL SetLongArrayRegion(JNIEnv* env, jlongArray array, jsize start, jsize len, const jlong* buf) {
    ThreadEnv* t = enter(env, Fn::SetLongArrayRegion);
    if (!t) return;
    Object* a = longArray(t, array, Fn::SetLongArrayRegion);
    if (!a || !inBounds(t, a->longs.size(), start, len)) return;
    std::copy_n(buf, len, a->longs.begin() + start);
}

void* JNICALL GetPrimitiveArrayCritical(JNIEnv* env, jarray array, jboolean* isCopy) {
    ThreadEnv* t = enter(env, Fn::GetPrimitiveArrayCritical);
    if (!t) return nullptr;
    Object* a = longArray(t, array, Fn::GetPrimitiveArrayCritical);
    if (!a || generalFaultFires(t, Fn::GetPrimitiveArrayCritical)) return nullptr;
    return holdLongs(t, a, HeldKind::ArrayCritical, isCopy);
}

void JNICALL ReleasePrimitiveArrayCritical(JNIEnv* env, jarray array, void* carray, jint mode) {
    releaseLongs(env, Fn::ReleasePrimitiveArrayCritical, array, carray, mode, HeldKind::ArrayCritical);
}

}  // namespace

void installArrayFunctions(JNINativeInterface_& table) {
    table.GetArrayLength = GetArrayLength;
    table.NewObjectArray = NewObjectArray;
    table.GetObjectArrayElement = GetObjectArrayElement;
    table.SetObjectArrayElement = SetObjectArrayElement;
    table.NewLongArray = NewLongArray;
    table.GetLongArrayElements = GetLongArrayElements;
    table.ReleaseLongArrayElements = ReleaseLongArrayElements;
    table.GetLongArrayRegion = GetLongArrayRegion;
    table.SetLongArrayRegion = SetLongArrayRegion;
    table.GetPrimitiveArrayCritical = GetPrimitiveArrayCritical;
    table.ReleasePrimitiveArrayCritical = ReleasePrimitiveArrayCritical;
}

}  // namespace host
