// The stand-in Java VM: an in-process implementation of the JNI function
// table with an object model just large enough for the library, strict
// checks of JNI discipline and fault injection.
//
// It is not part of the DLL. Tests, the command-line tool and the benchmarks
// host the DLL through it (see loader.h).
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Vm;
struct Class;
struct Object;

// A Java value as the VM records it: constructor arguments, method
// arguments and results. `type` is the JNI signature letter
// ('Z','B','C','S','I','J','F','D','L' or 'V').
struct Value {
    char type = 'V';
    jvalue v = jvalue();    // every byte zero (v{} sets only the first member), whichever member is read
    Object* obj = nullptr;  // for 'L' ('[' arrays are recorded as 'L')

    static Value boolean(bool b);
    static Value integer(jint i);
    static Value longValue(jlong j);
    static Value object(Object* o);
    static Value none();
};

// The body of a Java method. For a constructor, self is the new object.
// Arguments arrive decoded from the signature. A body may raise through
// Vm::throwNew; its result is then ignored.
using MethodBody = std::function<Value(Vm&, Object* self, const std::vector<Value>& args)>;

struct Method {
    Class* owner = nullptr;
    std::string name;
    std::string signature;
    MethodBody body;  // null: the VM's default (constructors record args)
    bool isStatic = false;

    // Filled by Vm::defineMethod from the signature: the descriptor of each
    // parameter ("I", "Ljava/lang/String;", "[J") and of the result.
    std::vector<std::string> parameters;
    std::string result;
    // Also filled by Vm::defineMethod: for each "L...;" parameter the class
    // when it was already defined then; null for the others (resolved at
    // call time).
    std::vector<Class*> parameterClasses;
};

struct Class {
    std::string name;  // JNI form, e.g. "com/vantrell/io/FileInfo"
    Class* super = nullptr;
    std::vector<Class*> interfaces;
    bool isInterface = false;
    bool isAbstract = false;  // NewObject and AllocObject refuse it, as for an interface
    std::vector<std::unique_ptr<Method>> methods;
    // Array classes ("[J", "[Lname;"): the class of the elements (null for
    // primitive elements).
    Class* component = nullptr;
    bool isArray = false;
    // Kept by the VM: this class's java.lang.Class object and array class.
    Object* mirror = nullptr;
    Class* arrayOf = nullptr;

    // True when an instance of this class may be used where `other` is
    // expected (same class, a superclass, or an implemented interface).
    bool isA(const Class* other) const;
    // Looks a method up by name and signature in this class, its
    // superclasses and its interfaces.
    Method* findMethod(const std::string& name, const std::string& sig) const;
};

enum class Kind { Plain, String, ObjectArray, LongArray, Throwable, ClassObject };

struct Object {
    Class* cls = nullptr;
    Kind kind = Kind::Plain;

    // Plain objects made through NewObject: the constructor arguments in
    // order, and which constructor made them.
    std::vector<Value> ctorArgs;
    const Method* ctor = nullptr;
    // Behaviour of test objects such as scripted monitors: called by the
    // bodies of their class's methods.
    std::function<Value(Vm&, Object* self, const Method& m, const std::vector<Value>& args)> behaviour;

    // Kind::String: UTF-16 characters.
    std::u16string chars;
    // Kind::ObjectArray
    Class* elementClass = nullptr;
    std::vector<Object*> elements;
    // Kind::LongArray
    std::vector<jlong> longs;
    // Kind::Throwable: the message as given to ThrowNew (modified UTF-8
    // decoded to UTF-8), and whether there was one.
    std::string message;
    bool hasMessage = false;
    // Kind::ClassObject: the class this java.lang.Class stands for.
    Class* classValue = nullptr;

    // Convenience for tests: the UTF-8 form of a string object.
    std::string utf8() const;
};

// Faults to inject.
struct Faults {
    // What the VM lacks: FindClass of `missingClass` returns null, and so
    // does GetMethodID (or GetStaticMethodID) of `missingMethodName` in
    // `missingMethodClass`, with NoClassDefFoundError or NoSuchMethodError
    // pending, or with nothing pending when the ...Raises flag is off (as a
    // careless VM would). They hold for as long as they are set.
    std::string missingClass;
    bool missingClassRaises = true;
    std::string missingMethodClass;
    std::string missingMethodName;
    bool missingMethodRaises = true;

    // A failing call: the Nth call (1-based, 0: never) of the JNI functions
    // that can fail in a real VM fails, once, as it fails there. The VM
    // counts such calls, over every thread, from the moment it first sees
    // the field's new value (its next such call after the fault was set)
    // and sets the field back to 0 when the fault fires, so setting it again
    // arms it again; resetStats() restarts the count. A failing call returns
    // null (a negative status for EnsureLocalCapacity, PushLocalFrame and
    // ThrowNew, zero for Call*Method) and leaves pending:
    //   FindClass                          NoClassDefFoundError
    //   GetMethodID, GetStaticMethodID     NoSuchMethodError
    //   Call*Method* (the method raises)   RuntimeException
    //   NewGlobalRef                       nothing
    //   every other one                    OutOfMemoryError
    // The others: AllocObject, NewObject*, NewObjectArray, NewLongArray,
    // NewString, NewStringUTF, GetStringChars, GetStringUTFChars,
    // GetStringCritical, GetLongArrayElements, GetPrimitiveArrayCritical,
    // EnsureLocalCapacity, PushLocalFrame, NewWeakGlobalRef and ThrowNew
    // (the throwable cannot be made). Calls refused for a breach of JNI
    // discipline are not counted.
    int failCallAt = 0;
    // When not empty, only calls of these functions (named as in jni.h)
    // count and fail: {"NewString", "NewStringUTF"}.
    std::vector<std::string> failCallIn;
    // The Nth counted call and every later one fail; failCallAt stays set.
    bool failCallRepeats = false;

    // Arms the failing call: the `at`th call of `in` (of any function that
    // can fail when empty).
    void failCall(int at, std::vector<std::string> in = {}, bool repeats = false) {
        failCallAt = at;
        failCallIn = std::move(in);
        failCallRepeats = repeats;
    }
};

class Vm {
public:
    Vm();
    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // The VM of this process. The DLL keeps global references across calls,
    // so everything that hosts the DLL uses this one instance.
    static Vm& shared();

    // The environment of the calling thread (made on first use).
    JNIEnv* env();

    // --- classes and objects ---------------------------------------------
    Class* defineClass(const std::string& name, Class* super = nullptr, bool isInterface = false);
    Class* findClass(const std::string& name) const;  // null if not defined
    Method* defineMethod(Class* cls, const std::string& name, const std::string& signature, MethodBody body = nullptr);
    Object* newObject(Class* cls);
    Object* newString(const std::u16string& chars);
    Object* newString(const std::string& utf8);
    Object* newObjectArray(Class* elementClass, const std::vector<Object*>& elements);
    Object* newLongArray(const std::vector<jlong>& values);
    // The java.lang.Class object of a class (one per class).
    Object* classObject(Class* cls);

    // --- references --------------------------------------------------------
    // The object a reference stands for; records a violation and returns
    // null for a deleted, foreign or out-of-frame reference.
    Object* deref(jobject ref);
    // A new local reference in the calling thread's current frame.
    jobject newLocal(Object* obj);
    size_t liveLocalRefs() const;  // in the calling thread's current frame
    size_t peakLocalRefs() const;  // highest live count in any frame since resetStats()
    size_t liveGlobalRefs() const;
    // Buffers handed out by Get*Chars/GetStringCritical and by
    // Get*ArrayElements/GetPrimitiveArrayCritical and not yet released, on
    // all threads: all of them, the strings' and the arrays'.
    size_t heldBuffers() const;
    size_t heldStringBuffers() const;
    size_t heldArrayBuffers() const;
    // The most local references a frame may hold at once before the VM
    // reports a violation (the JNI guarantee is 16; EnsureLocalCapacity and
    // PushLocalFrame raise it for their frame). Applies to the calling
    // thread's current frame and to every frame opened later; the first
    // reference beyond the bound is reported, once per frame.
    void setLocalRefBound(size_t bound);

    // Native frames: the loader opens one around every native call.
    // Closing a frame deletes its local references and reports string
    // characters or array elements still held, and a call into Java whose
    // exception the native never checked for, as violations.
    void pushFrame();
    void popFrame();

    // --- exceptions (calling thread) -----------------------------------------
    // Raises an exception of the named class with a message, as ThrowNew.
    void throwNew(const std::string& className, const std::string& message);
    Object* pendingException() const;
    std::string pendingClassName() const;  // "" when none
    std::string pendingMessage() const;
    void clearPendingException();

    // --- checks and statistics ----------------------------------------------
    // Every breach of JNI discipline that the VM saw, in order, each a
    // readable sentence naming the JNI function ("GetStringLength: deleted
    // local reference 0x1005 used"); a breaching call mostly returns
    // zero/null. A call of a JNI function the VM does not implement, and
    // FatalError, are recorded too, printed to stderr and abort the process.
    const std::vector<std::string>& violations() const;
    void clearViolations();
    uint64_t jniCalls() const;  // since resetStats()
    uint64_t jniCalls(const std::string& function) const;
    // Calls of the functions the general fault counts (Faults::failCallAt),
    // since resetStats().
    uint64_t fallibleCalls() const;
    // The function the general fault fired in since resetStats(), or "".
    std::string faultedFunction() const;
    void resetStats();

    // The call log: while it is on, every JNI function called, on any
    // thread, in order, with its salient arguments ("FindClass
    // java/io/IOException", "GetMethodID com/vantrell/io/FileInfo.<init>
    // (Ljava/lang/String;IJJ)V", "ThrowNew java/io/IOException: text",
    // "NewString one.bin", "CallBooleanMethod ...isCanceled()Z").
    // stopCallLog() turns it off and hands over what it recorded.
    void startCallLog();
    std::vector<std::string> stopCallLog();

    // Faithfulness: by default GetStringChars characters are NOT followed
    // by a zero unit (JNI does not promise one) but by 0xFFFF.
    void setZeroTerminatedStrings(bool on);

    Faults faults;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
