// Loads the built DLL as the JVM does and calls its natives through the
// stand-in VM; reads its export and import tables; replaces entries of its
// import table with test functions.
#pragma once

#include "typed_natives.h"
#include "vm.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace host {

// One row of the table of natives (natives.table at the top of the tree).
struct NativeEntry {
    const char* jniClass;   // "com/vantrell/internal/io/BaseFileSystem"
    const char* method;     // "nInitStatic"
    int argumentBytes;      // 32-bit stdcall size, 8 for env and class included
    const char* signature;  // "()V"
    bool guarded;           // refuses until nInitStatic has bound the classes
};
const std::vector<NativeEntry>& nativesTable();
const NativeEntry* findNativeEntry(const std::string& method);

// "Java_" + the JNI-mangled class and method name.
std::string jniShortName(const char* jniClass, const char* method);
// "_Java_..._<method>@<bytes>", the 32-bit decorated name.
std::string jniDecoratedName(const NativeEntry& entry);

class Library;

// An entry of the DLL's import table replaced by a test function; the
// original is put back when this object goes.
class ImportPatch {
public:
    ImportPatch() = default;
    ImportPatch(void** slot, void* replacement);
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    ImportPatch(ImportPatch&& other) noexcept;
    ImportPatch& operator=(ImportPatch&& other) noexcept;
    ~ImportPatch();
    void restore();
    // The function that was in the slot: the system's own.
    template <class F>
    F original() const {
        return reinterpret_cast<F>(original_);
    }
    // The import table entry (null once restored).
    void* const* slot() const { return slot_; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

template <class T>
struct JniArg {
    using type = T;
    static T to(Vm&, T v) { return v; }
};
template <>
struct JniArg<Object*> {
    using type = jobject;
    static jobject to(Vm& vm, Object* o) { return o ? vm.newLocal(o) : nullptr; }
};
template <>
struct JniArg<bool> {
    using type = jboolean;
    static jboolean to(Vm&, bool b) { return b ? JNI_TRUE : JNI_FALSE; }
};

template <class T>
struct JniResult {
    using type = T;
    static T from(Vm&, T v) { return v; }
};
template <>
struct JniResult<bool> {
    using type = jboolean;
    static bool from(Vm&, jboolean b) { return b != JNI_FALSE; }
};
template <>
struct JniResult<void> {
    using type = void;
};
template <>
struct JniResult<Object*> {
    using type = jobject;
    static Object* from(Vm& vm, jobject r) { return r ? vm.deref(r) : nullptr; }
};

template <class Sig>
class Native;

// How many natives this process has called so far, on any thread: a test
// that needs the DLL's process-wide state untouched skips when it is not the
// first.
std::atomic<int>& nativeCallsInProcess();

// A native of the loaded DLL, called as the JVM calls it: a new local frame
// with a reference to the declaring class and one per object argument,
// the call through a correctly typed __stdcall pointer, the result read
// before the frame is closed (which reports held characters or elements).
// Object arguments and results are host::Object*; Java booleans may be
// passed as bool.
template <class R, class... A>
class Native<R(A...)> {
public:
    using Fn = typename JniResult<R>::type(JNICALL*)(JNIEnv*, jclass, typename JniArg<A>::type...);

    Native(Vm& vm, void* address, Class* declaringClass)
        : vm_(&vm), fn_(reinterpret_cast<Fn>(address)), cls_(declaringClass) {}

    R operator()(A... args) const {
        NoObserver none;
        return call(none, args...);
    }

    // As operator(), telling `observer` of the call inside the native's
    // frame: observer.beforeCall() once the arguments are local references,
    // observer.afterCall(objectResult) as the native has returned, before
    // its frame closes (what it left pending, the references it left live).
    template <class Observer>
    R call(Observer& observer, A... args) const {
        Vm& vm = *vm_;
        ++nativeCallsInProcess();
        vm.pushFrame();
        jclass cls = static_cast<jclass>(vm.newLocal(vm.classObject(cls_)));
        std::tuple<typename JniArg<A>::type...> converted{JniArg<A>::to(vm, args)...};
        auto invoke = [&](auto... a) { return fn_(vm.env(), cls, a...); };
        observer.beforeCall();
        if constexpr (std::is_void_v<R>) {
            std::apply(invoke, converted);
            observer.afterCall(false);
            vm.popFrame();
        } else {
            auto raw = std::apply(invoke, converted);
            bool objectResult = false;
            if constexpr (std::is_pointer_v<decltype(raw)>) objectResult = raw != nullptr;
            R result = JniResult<R>::from(vm, raw);
            observer.afterCall(objectResult);
            vm.popFrame();
            return result;
        }
    }
    explicit operator bool() const { return fn_ != nullptr; }

private:
    struct NoObserver {
        void beforeCall() {}
        void afterCall(bool) {}
    };

    Vm* vm_;
    Fn fn_;
    Class* cls_;
};

// A native typed by its row of the table (typed_natives.h):
//   host::NativeOf<natives::nCopyFileCallback> copy = dll.native<natives::nCopyFileCallback>();
template <class N>
using NativeOf = Native<typename N::type>;

// The argument's size on the 32-bit stack, as the table counts it, on either
// architecture: a reference is 4 bytes there.
template <class T>
constexpr int stackBytes() {
    using J = typename JniArg<T>::type;
    if constexpr (std::is_pointer_v<J>)
        return 4;
    else
        return (static_cast<int>(sizeof(J)) + 3) / 4 * 4;
}

// The signature letter of a type a native is called with or returns; '?'
// for one that stands for no Java type.
template <class T>
constexpr char javaLetter() {
    if constexpr (std::is_void_v<T>)
        return 'V';
    else if constexpr (std::is_same_v<T, Object*>)
        return 'L';
    else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, jboolean>)
        return 'Z';
    else if constexpr (std::is_same_v<T, jbyte>)
        return 'B';
    else if constexpr (std::is_same_v<T, jchar>)
        return 'C';
    else if constexpr (std::is_same_v<T, jshort>)
        return 'S';
    else if constexpr (std::is_same_v<T, jint>)
        return 'I';
    else if constexpr (std::is_same_v<T, jlong>)
        return 'J';
    else if constexpr (std::is_same_v<T, jfloat>)
        return 'F';
    else if constexpr (std::is_same_v<T, jdouble>)
        return 'D';
    else
        return '?';
}

// Empty when the letters of a call's types match the native's signature in
// the table, else what differs.
std::string typeMismatch(const NativeEntry& entry, char result, const std::string& parameters);

class Library {
public:
    // Loads the DLL at `path` (throws std::runtime_error when it cannot).
    explicit Library(const std::wstring& path);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // vantrell.dll next to the running executable, loaded once per process.
    static Library& shared();
    static std::wstring besideExecutable(const wchar_t* fileName);

    HMODULE module() const { return module_; }

    // As the JVM on 32-bit Windows: GetProcAddress with the decorated name
    // first, then with the undecorated one. Null when neither resolves.
    void* findNative(const NativeEntry& entry) const;

    std::vector<std::string> exportNames() const;
    std::vector<std::string> importedModules() const;

    // Replaces the import `function` of `module` (case-insensitive) in the
    // DLL's import table. Throws std::runtime_error when there is no such
    // import.
    ImportPatch replaceImport(const char* module, const char* function, void* replacement);

    // The native N of typed_natives.h, typed by its row of the table.
    template <class N>
    NativeOf<N> native(Vm& vm = Vm::shared()) const {
        return native<typename N::type>(N::name, vm);
    }

    // The native `method` of the table, typed by Sig; throws
    // std::logic_error when Sig's argument and result types do not match the
    // table's signature or the DLL does not export it.
    template <class Sig>
    Native<Sig> native(const char* method, Vm& vm = Vm::shared()) const {
        return nativeImpl<Sig>(method, vm, static_cast<Sig*>(nullptr));
    }

private:
    template <class Sig, class R, class... A>
    Native<Sig> nativeImpl(const char* method, Vm& vm, R (*)(A...)) const {
        const NativeEntry* entry = findNativeEntry(method);
        if (!entry) throw std::logic_error(std::string("no such native in the table: ") + method);
        int bytes = 8 + (0 + ... + stackBytes<A>());
        if (bytes != entry->argumentBytes)
            throw std::logic_error(std::string("argument size does not match the table: ") + method);
        const std::string mismatch = typeMismatch(*entry, javaLetter<R>(), std::string{javaLetter<A>()...});
        if (!mismatch.empty()) throw std::logic_error(mismatch);
        void* address = findNative(*entry);
        if (!address) throw std::logic_error(std::string("native not exported: ") + method);
        return Native<Sig>(
            vm, address,
            vm.findClass(entry->jniClass) ? vm.findClass(entry->jniClass) : vm.defineClass(entry->jniClass));
    }

    HMODULE module_ = nullptr;
};

}  // namespace host
