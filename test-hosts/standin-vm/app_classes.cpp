// The JDK's and the application's classes as the stand-in VM knows them,
// and scripted progress monitors for tests.
#include "app_classes.h"

#include "vm_impl.h"

#include <utility>

namespace host {
namespace {

// Classes are defined on first use by whichever thread gets there first:
// looking a method up and defining it are one step under the VM's lock.
Method* ensureMethod(Vm& vm, Class* cls, const char* name, const char* sig, MethodBody body = nullptr) {
    std::lock_guard<std::recursive_mutex> lock(vm.impl().mutex);
    for (const auto& m : cls->methods)
        if (m->name == name && m->signature == sig) return m.get();
    return vm.defineMethod(cls, name, sig, std::move(body));
}

struct ClassEntry {
    const char* name;
    const char* super;
};

// Superclasses come before their subclasses.
const ClassEntry kThrowables[] = {
    {"java/lang/Throwable", "java/lang/Object"},
    {"java/lang/Exception", "java/lang/Throwable"},
    {"java/lang/RuntimeException", "java/lang/Exception"},
    {"java/lang/NullPointerException", "java/lang/RuntimeException"},
    {"java/lang/IllegalArgumentException", "java/lang/RuntimeException"},
    {"java/lang/IllegalStateException", "java/lang/RuntimeException"},
    {"java/lang/UnsupportedOperationException", "java/lang/RuntimeException"},
    {"java/lang/ArrayStoreException", "java/lang/RuntimeException"},
    {"java/lang/NegativeArraySizeException", "java/lang/RuntimeException"},
    {"java/lang/IndexOutOfBoundsException", "java/lang/RuntimeException"},
    {"java/lang/ArrayIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException"},
    {"java/lang/StringIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException"},
    {"java/lang/ReflectiveOperationException", "java/lang/Exception"},
    {"java/lang/InstantiationException", "java/lang/ReflectiveOperationException"},
    {"java/io/IOException", "java/lang/Exception"},
    {"java/lang/Error", "java/lang/Throwable"},
    {"java/lang/VirtualMachineError", "java/lang/Error"},
    {"java/lang/OutOfMemoryError", "java/lang/VirtualMachineError"},
    {"java/lang/LinkageError", "java/lang/Error"},
    {"java/lang/NoClassDefFoundError", "java/lang/LinkageError"},
    {"java/lang/IncompatibleClassChangeError", "java/lang/LinkageError"},
    {"java/lang/NoSuchMethodError", "java/lang/IncompatibleClassChangeError"},
};

Class* defineInterface(Vm& vm, const char* name, const char* method, const char* sig) {
    Class* cls = vm.defineClass(name, nullptr, true);
    ensureMethod(vm, cls, method, sig);
    return cls;
}

// A class implementing `iface` whose `method` calls the object's behaviour.
Class* scriptedClass(Vm& vm, const char* name, const char* ifaceName, const char* method, const char* sig) {
    std::lock_guard<std::recursive_mutex> lock(vm.impl().mutex);
    registerAppClasses(vm);
    Class* cls = vm.defineClass(name);
    if (cls->interfaces.empty()) cls->interfaces.push_back(vm.findClass(ifaceName));
    std::string methodName = method, signature = sig;
    ensureMethod(vm, cls, method, sig, [methodName, signature](Vm& v, Object* self, const std::vector<Value>& args) {
        if (!self->behaviour) return Value::none();
        return self->behaviour(v, self, *self->cls->findMethod(methodName, signature), args);
    });
    return cls;
}

}  // namespace

void defineJdkClasses(Vm& vm) {
    Class* object = vm.defineClass("java/lang/Object");
    ensureMethod(vm, object, "<init>", "()V");
    vm.defineClass("java/lang/String");
    vm.defineClass("java/lang/Class");
    for (const ClassEntry& e : kThrowables) {
        Class* cls = vm.defineClass(e.name, vm.findClass(e.super));
        ensureMethod(vm, cls, "<init>", "()V");
        ensureMethod(vm, cls, "<init>", "(Ljava/lang/String;)V");
    }
}

void registerAppClasses(Vm& vm) {
    std::lock_guard<std::recursive_mutex> lock(vm.impl().mutex);
    defineJdkClasses(vm);

    // A record's superclass comes before it in the table.
    for (const javaside::Binding& b : javaside::bindings) {
        if (b.isInterface)
            defineInterface(vm, b.className, b.member, b.signature);
        else
            ensureMethod(vm, vm.defineClass(b.className, b.superClass ? vm.findClass(b.superClass) : nullptr), b.member,
                         b.signature);
    }

    // The classes declaring the natives.
    Class* base = vm.defineClass("com/vantrell/internal/io/BaseFileSystem");
    vm.defineClass("com/vantrell/internal/io/win32/FileSystem", base);
}

Object* newProgressMonitor(Vm& vm, std::function<bool()> isCanceled) {
    const javaside::Binding& m = javaside::isCanceled;
    Class* cls = scriptedClass(vm, "host/ScriptedProgressMonitor", m.className, m.member, m.signature);
    Object* monitor = vm.newObject(cls);
    monitor->behaviour = [isCanceled = std::move(isCanceled)](Vm&, Object*, const Method&, const std::vector<Value>&) {
        return Value::boolean(isCanceled());
    };
    return monitor;
}

Object* newSyncProgressMonitor(Vm& vm, std::function<bool(jlong)> bytesTransferred) {
    const javaside::Binding& m = javaside::bytesTransferred;
    Class* cls = scriptedClass(vm, "host/ScriptedSyncProgressMonitor", m.className, m.member, m.signature);
    Object* monitor = vm.newObject(cls);
    monitor->behaviour = [bytesTransferred = std::move(bytesTransferred)](Vm&, Object*, const Method&,
                                                                          const std::vector<Value>& args) {
        return Value::boolean(bytesTransferred(args.at(0).v.j));
    };
    return monitor;
}

FileRecord readFileRecord(const Object* record) {
    FileRecord r;
    if (!record) return r;
    r.className = record->cls->name;
    using Plain = javaside::fileInfoFields;
    using Extended = javaside::fileInfoExFields;
    const std::vector<Value>& a = record->ctorArgs;
    if (a.size() < size_t(Plain::count)) return r;
    r.valid = a.size() == size_t(Plain::count) || a.size() == size_t(Extended::count);
    r.nameObject = a[Plain::name].obj;
    r.name = r.nameObject ? r.nameObject->utf8() : std::string();
    r.mode = a[Plain::mode].v.i;
    r.size = a[Plain::size].v.j;
    r.modified = a[Plain::modified].v.j;
    if (a.size() == size_t(Extended::count)) {
        r.accessed = a[Extended::accessed].v.j;
        r.created = a[Extended::created].v.j;
        r.owner = a[Extended::owner].obj;
        r.group = a[Extended::group].obj;
    }
    return r;
}

}  // namespace host
