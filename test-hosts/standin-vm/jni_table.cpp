// The JNI function table of the stand-in VM: every slot starts as a stub
// that reports its name and aborts; the install* functions then put in the
// functions the VM implements.
#include "jni_common.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

const char* const kSlotNames[] = {
#define HOST_SLOT_NAME(name) #name,
    HOST_JNI_SLOTS(HOST_SLOT_NAME)
#undef HOST_SLOT_NAME
};

static_assert(sizeof(kSlotNames) / sizeof(kSlotNames[0]) == kSlotCount, "one name per slot");
static_assert(sizeof(JNINativeInterface_) == (4 + kSlotCount) * sizeof(void*),
              "jni_slots.h lists every slot of the function table");

bool isCriticalFunction(Fn f) {
    return f == Fn::GetStringCritical || f == Fn::ReleaseStringCritical || f == Fn::GetPrimitiveArrayCritical ||
           f == Fn::ReleasePrimitiveArrayCritical;
}

// Never returns, so one signature serves every slot: the environment is the
// first argument of each, and the arguments are never popped.
template <int Index>
void JNICALL notImplemented(JNIEnv* env) {
    std::string text = std::string("JNI function ") + kSlotNames[Index] + " is not implemented by the stand-in VM";
    static_cast<ThreadEnv*>(env)->vm->violation(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

using AnyFunction = void (*)();

// What a real VM leaves pending when `f` fails; null for nothing.
const char* failureClassOf(Fn f) {
    switch (f) {
    case Fn::FindClass: return "java/lang/NoClassDefFoundError";
    case Fn::GetMethodID:
    case Fn::GetStaticMethodID: return "java/lang/NoSuchMethodError";
    case Fn::NewGlobalRef: return nullptr;
    default: break;
    }
    // Call*Method*: the Java method itself raised.
    if (std::strncmp(slotName(f), "Call", 4) == 0) return "java/lang/RuntimeException";
    return "java/lang/OutOfMemoryError";
}

}  // namespace

const char* slotName(Fn f) { return kSlotNames[static_cast<int>(f)]; }

bool isExceptionSafe(Fn f) {
    switch (f) {
    case Fn::ExceptionOccurred:
    case Fn::ExceptionDescribe:
    case Fn::ExceptionClear:
    case Fn::ExceptionCheck:
    case Fn::ReleaseStringChars:
    case Fn::ReleaseStringUTFChars:
    case Fn::ReleaseStringCritical:
    case Fn::ReleaseBooleanArrayElements:
    case Fn::ReleaseByteArrayElements:
    case Fn::ReleaseCharArrayElements:
    case Fn::ReleaseShortArrayElements:
    case Fn::ReleaseIntArrayElements:
    case Fn::ReleaseLongArrayElements:
    case Fn::ReleaseFloatArrayElements:
    case Fn::ReleaseDoubleArrayElements:
    case Fn::ReleasePrimitiveArrayCritical:
    case Fn::DeleteLocalRef:
    case Fn::DeleteGlobalRef:
    case Fn::DeleteWeakGlobalRef:
    case Fn::MonitorExit:
    case Fn::PushLocalFrame:
    case Fn::PopLocalFrame: return true;
    default: return false;
    }
}

ThreadEnv* enter(JNIEnv* env, Fn f) {
    auto* t = static_cast<ThreadEnv*>(env);
    Vm::Impl& vm = *t->vm;
    vm.calls[static_cast<int>(f)].fetch_add(1, std::memory_order_relaxed);
    if (vm.logging.load(std::memory_order_relaxed)) {
        std::lock_guard<std::recursive_mutex> lock(vm.mutex);
        vm.callLog.emplace_back(slotName(f));
    }
    if (t->thread != std::this_thread::get_id()) {
        report(t, f, "JNIEnv of another thread used");
        t = &vm.current();
    }
    if (t->critical > 0 && !isCriticalFunction(f)) report(t, f, "called inside a critical region");
    if (t->pending && !isExceptionSafe(f)) {
        vm.violation(std::string(slotName(f)) + " called with an exception pending");
        return nullptr;
    }
    if (t->uncheckedCall != Fn::Count) {
        if (f == Fn::ExceptionCheck || f == Fn::ExceptionOccurred) {
            t->uncheckedCall = Fn::Count;
        } else if (!isExceptionSafe(f)) {
            report(t, f,
                   std::string("called after ") + slotName(t->uncheckedCall) + " without checking for an exception");
            t->uncheckedCall = Fn::Count;  // reported once
        }
    }
    return t;
}

void logArguments(ThreadEnv* t, const std::string& what) {
    if (!logging(t)) return;
    std::lock_guard<std::recursive_mutex> lock(t->vm->mutex);
    if (!t->vm->callLog.empty()) t->vm->callLog.back() += " " + what;
}

void report(ThreadEnv* t, Fn f, const std::string& what) { t->vm->violation(std::string(slotName(f)) + ": " + what); }

Object* argument(ThreadEnv* t, jobject ref, Fn f) { return t->vm->deref(*t, ref, slotName(f)); }

Object* required(ThreadEnv* t, jobject ref, Fn f, const char* what) {
    if (!ref) {
        report(t, f, std::string(what) + " is null");
        return nullptr;
    }
    return argument(t, ref, f);
}

Object* requiredKind(ThreadEnv* t, jobject ref, Fn f, Kind kind, const char* what) {
    Object* o = required(t, ref, f, what);
    if (o && o->kind != kind) {
        report(t, f, std::string(what) + " is a " + o->cls->name);
        return nullptr;
    }
    return o;
}

Class* requiredClass(ThreadEnv* t, jclass ref, Fn f) {
    Object* o = requiredKind(t, ref, f, Kind::ClassObject, "the class (java.lang.Class)");
    return o ? o->classValue : nullptr;
}

jobject newLocal(ThreadEnv* t, Object* obj, Fn f) { return t->vm->newRef(*t, obj, RefKind::Local, slotName(f)); }

void raise(ThreadEnv* t, const char* className, const std::string& message) { t->vm->raise(*t, className, message); }

bool generalFaultFires(ThreadEnv* t, Fn f) {
    Vm::Impl& vm = *t->vm;
    vm.fallibleCalls.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::recursive_mutex> lock(vm.mutex);
        Faults& faults = vm.vm.faults;
        if (!faults.failCallIn.empty() &&
            std::find(faults.failCallIn.begin(), faults.failCallIn.end(), slotName(f)) == faults.failCallIn.end())
            return false;
        if (!vm.generalFault.fires(faults.failCallAt, faults.failCallRepeats)) return false;
    }
    vm.faultedSlot.store(static_cast<int>(f), std::memory_order_relaxed);
    if (const char* cls = failureClassOf(f)) raise(t, cls, std::string("injected fault in ") + slotName(f));
    return true;
}

void installJniTable(Vm::Impl& vm) {
    JNINativeInterface_& table = vm.table;
#define HOST_SLOT_STUB(name) \
    table.name = reinterpret_cast<decltype(table.name)>( \
        reinterpret_cast<AnyFunction>(&notImplemented<static_cast<int>(Fn::name)>));
    HOST_JNI_SLOTS(HOST_SLOT_STUB)
#undef HOST_SLOT_STUB
    installClassFunctions(table);
    installCallFunctions(table);
    installStringFunctions(table);
    installArrayFunctions(table);
    installReferenceFunctions(table);
    installInvokeFunctions(vm.invokeTable);
}

}  // namespace host
