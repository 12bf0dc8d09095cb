// The JNI function table given to the DLL. Each function the DLL may use is
// a request to the Linux side, executed there on the calling Java thread
// with the real JNIEnv; every other slot raises a java.lang.Error that names
// it and returns a zero result.
#include "session.h"

#include "call_arguments.h"
#include "jni_slots.h"
#include "method_signature.h"

#include <cstdarg>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace jvmhost {
namespace {

using jvmbridge::Kind;
using jvmbridge::Op;
using jvmbridge::Writer;

std::uint64_t id(const void* ref) { return reinterpret_cast<std::uintptr_t>(ref); }
template <class T>
T ref(std::uint64_t v) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the peer's reference, carried in an integer
    return reinterpret_cast<T>(static_cast<std::uintptr_t>(v));
}

Session& session(JNIEnv* env) { return Session::of(env); }

Writer req(Op op) { return Writer(Kind::Request, op); }

std::uint64_t call(JNIEnv* env, Writer w) { return session(env).request(w); }

void unsupported(JNIEnv* env, const std::string& what) {
    Writer w = req(Op::Unsupported);
    w.text(("vantrell bridge: " + what).c_str());
    session(env).request(w);
}

// ------------------------------------------------------------ method ids
// The parameter and result letters of every method id the Linux side
// handed out, so that variadic calls can read their arguments.
struct MethodShape {
    std::string parameters;
    char result = 'V';
};
std::mutex methodsMutex;
std::unordered_map<std::uint64_t, MethodShape> methods;

bool shapeOf(jmethodID method, MethodShape& shape) {
    std::lock_guard<std::mutex> lock(methodsMutex);
    auto it = methods.find(id(method));
    if (it == methods.end()) return false;
    shape = it->second;
    return true;
}

// Appends the arguments as letter + 64 bits, read from a va_list or a
// jvalue array by the method's parameter letters.
template <class Args>
void putArguments(Writer& w, const MethodShape& shape, Args args) {
    w.u8(static_cast<std::uint8_t>(shape.parameters.size()));
    for (std::size_t i = 0; i < shape.parameters.size(); ++i) {
        const char t = shape.parameters[i];
        jvalue v;
        if constexpr (std::is_same_v<Args, const jvalue*>)
            v = args[i];
        else
            v = jnicodec::readVariadic(t, args);
        w.u8(static_cast<std::uint8_t>(t));
        w.u64(jnicodec::valueBits(t, v));
    }
}

template <class R>
R fromBits(std::uint64_t v) {
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return ref<R>(v);
    else if constexpr (std::is_floating_point_v<R>)
        return static_cast<R>(jvmbridge::bitsDouble(v));
    else
        return static_cast<R>(v);
}

// A call of a method (Call<Type>Method*) or a constructor (NewObject*).
template <class R, class Args>
R invoke(JNIEnv* env, const char* function, char resultType, jobject target, jmethodID method, Args args) {
    MethodShape shape;
    if (!shapeOf(method, shape)) {
        unsupported(env, std::string(function) + " with a method id that GetMethodID did not return");
        return fromBits<R>(0);
    }
    Writer w = resultType == 0 ? req(Op::NewObject) : req(Op::CallMethod);
    if (resultType) w.u8(static_cast<std::uint8_t>(resultType));
    w.u32(static_cast<std::uint32_t>(id(target)));
    w.u32(static_cast<std::uint32_t>(id(method)));
    putArguments(w, shape, args);
    return fromBits<R>(call(env, std::move(w)));
}

struct VaEnd {
    va_list& args;
    ~VaEnd() { va_end(args); }
    VaEnd(const VaEnd&) = delete;
    VaEnd& operator=(const VaEnd&) = delete;
};

// NOLINTBEGIN(cppcoreguidelines-init-variables): va_start gives the lists their values
#define VANTRELL_CALL_FAMILY(Name, R, letter) \
    R JNICALL_VARIADIC Call##Name##Method(JNIEnv* env, jobject obj, jmethodID m, ...) { \
        va_list args; \
        va_start(args, m); \
        VaEnd end{args}; \
        return invoke<R, va_list>(env, "Call" #Name "Method", letter, obj, m, args); \
    } \
    R JNICALL Call##Name##MethodV(JNIEnv* env, jobject obj, jmethodID m, va_list args) { \
        return invoke<R, va_list>(env, "Call" #Name "MethodV", letter, obj, m, args); \
    } \
    R JNICALL Call##Name##MethodA(JNIEnv* env, jobject obj, jmethodID m, const jvalue* args) { \
        return invoke<R, const jvalue*>(env, "Call" #Name "MethodA", letter, obj, m, args); \
    }
#define VANTRELL_CALL_FAMILIES(X) \
    X(Object, jobject, 'L') \
    X(Boolean, jboolean, 'Z') \
    X(Byte, jbyte, 'B') \
    X(Char, jchar, 'C') \
    X(Short, jshort, 'S') \
    X(Int, jint, 'I') \
    X(Long, jlong, 'J') \
    X(Float, jfloat, 'F') \
    X(Double, jdouble, 'D') \
    X(Void, void, 'V')
VANTRELL_CALL_FAMILIES(VANTRELL_CALL_FAMILY)
// NOLINTEND(cppcoreguidelines-init-variables)

jobject JNICALL_VARIADIC NewObject(JNIEnv* env, jclass cls, jmethodID m, ...) {
    va_list args;  // NOLINT(cppcoreguidelines-init-variables): va_start or va_copy gives it its value
    va_start(args, m);
    VaEnd end{args};
    return invoke<jobject, va_list>(env, "NewObject", 0, cls, m, args);
}
jobject JNICALL NewObjectV(JNIEnv* env, jclass cls, jmethodID m, va_list args) {
    return invoke<jobject, va_list>(env, "NewObjectV", 0, cls, m, args);
}
jobject JNICALL NewObjectA(JNIEnv* env, jclass cls, jmethodID m, const jvalue* args) {
    return invoke<jobject, const jvalue*>(env, "NewObjectA", 0, cls, m, args);
}

jmethodID JNICALL GetMethodID(JNIEnv* env, jclass cls, const char* name, const char* sig) {
    Writer w = req(Op::GetMethodID);
    w.u32(static_cast<std::uint32_t>(id(cls)));
    w.text(name);
    w.text(sig);
    std::uint64_t method = call(env, std::move(w));
    MethodShape shape;
    if (method && sig && jnicodec::signatureLetters(sig, shape.parameters, shape.result)) {
        std::lock_guard<std::mutex> lock(methodsMutex);
        methods[method] = shape;
    }
    return ref<jmethodID>(method);
}

// ------------------------------------------------------------ one-reference and simple requests
std::uint64_t withRefs(JNIEnv* env, Op op, std::initializer_list<const void*> refs) {
    Writer w = req(op);
    for (const void* r : refs) w.u32(static_cast<std::uint32_t>(id(r)));
    return call(env, std::move(w));
}
void postRefs(JNIEnv* env, Op op, std::initializer_list<const void*> refs) {
    Writer w = req(op);
    for (const void* r : refs) w.u32(static_cast<std::uint32_t>(id(r)));
    session(env).post(w);
}

jint JNICALL GetVersion(JNIEnv* env) { return static_cast<jint>(withRefs(env, Op::GetVersion, {})); }
jclass JNICALL FindClass(JNIEnv* env, const char* name) {
    Writer w = req(Op::FindClass);
    w.text(name);
    return ref<jclass>(call(env, std::move(w)));
}
jint JNICALL Throw(JNIEnv* env, jthrowable t) { return static_cast<jint>(withRefs(env, Op::Throw, {t})); }
jint JNICALL ThrowNew(JNIEnv* env, jclass cls, const char* message) {
    Writer w = req(Op::ThrowNew);
    w.u32(static_cast<std::uint32_t>(id(cls)));
    w.u8(message != nullptr);
    w.text(message);
    return static_cast<jint>(call(env, std::move(w)));
}
jthrowable JNICALL ExceptionOccurred(JNIEnv* env) { return ref<jthrowable>(withRefs(env, Op::ExceptionOccurred, {})); }
void JNICALL ExceptionDescribe(JNIEnv* env) { postRefs(env, Op::ExceptionDescribe, {}); }
void JNICALL ExceptionClear(JNIEnv* env) { postRefs(env, Op::ExceptionClear, {}); }
jboolean JNICALL ExceptionCheck(JNIEnv* env) {
    // Once the Java side is gone, say an exception is pending: the DLL then
    // stops at its next check instead of working on with null answers.
    std::uint64_t r = withRefs(env, Op::ExceptionCheck, {});
    return session(env).lost() || r ? JNI_TRUE : JNI_FALSE;
}
jint JNICALL PushLocalFrame(JNIEnv* env, jint capacity) {
    Writer w = req(Op::PushLocalFrame);
    w.u32(static_cast<std::uint32_t>(capacity));
    return static_cast<jint>(call(env, std::move(w)));
}
jobject JNICALL PopLocalFrame(JNIEnv* env, jobject result) {
    return ref<jobject>(withRefs(env, Op::PopLocalFrame, {result}));
}
jobject JNICALL NewGlobalRef(JNIEnv* env, jobject obj) { return ref<jobject>(withRefs(env, Op::NewGlobalRef, {obj})); }
void JNICALL DeleteGlobalRef(JNIEnv* env, jobject obj) { postRefs(env, Op::DeleteGlobalRef, {obj}); }
void JNICALL DeleteLocalRef(JNIEnv* env, jobject obj) { postRefs(env, Op::DeleteLocalRef, {obj}); }
jboolean JNICALL IsSameObject(JNIEnv* env, jobject a, jobject b) {
    return static_cast<jboolean>(withRefs(env, Op::IsSameObject, {a, b}));
}
jobject JNICALL NewLocalRef(JNIEnv* env, jobject obj) { return ref<jobject>(withRefs(env, Op::NewLocalRef, {obj})); }
jint JNICALL EnsureLocalCapacity(JNIEnv* env, jint capacity) {
    Writer w = req(Op::EnsureLocalCapacity);
    w.u32(static_cast<std::uint32_t>(capacity));
    return static_cast<jint>(call(env, std::move(w)));
}
jclass JNICALL GetObjectClass(JNIEnv* env, jobject obj) {
    return ref<jclass>(withRefs(env, Op::GetObjectClass, {obj}));
}
jboolean JNICALL IsInstanceOf(JNIEnv* env, jobject obj, jclass cls) {
    return static_cast<jboolean>(withRefs(env, Op::IsInstanceOf, {obj, cls}));
}

// ------------------------------------------------------------ strings
jstring JNICALL NewString(JNIEnv* env, const jchar* chars, jsize length) {
    Writer w = req(Op::NewString);
    w.u32(static_cast<std::uint32_t>(length));
    w.block(chars, length > 0 ? static_cast<std::uint32_t>(length) * 2 : 0);
    return ref<jstring>(call(env, std::move(w)));
}
jsize JNICALL GetStringLength(JNIEnv* env, jstring s) {
    return static_cast<jsize>(withRefs(env, Op::GetStringLength, {s}));
}
const jchar* JNICALL GetStringChars(JNIEnv* env, jstring s, jboolean* isCopy) {
    Writer w = req(Op::GetStringChars);
    w.u32(static_cast<std::uint32_t>(id(s)));
    Reply reply;
    std::uint64_t handle = session(env).request(w, &reply);
    if (!handle) return nullptr;
    std::uint32_t bytes = 0;
    const std::uint8_t* chars = reply.rest.block(bytes);
    // Zero-terminated, as HotSpot's are; the length is GetStringLength's.
    void* copy = session(env).hold(handle, 'T', chars, bytes, bytes + 2);
    if (copy && isCopy) *isCopy = JNI_TRUE;
    return static_cast<const jchar*>(copy);
}
void JNICALL ReleaseStringChars(JNIEnv* env, jstring s, const jchar* chars) {
    Session::Held* held = session(env).find(chars, 'T');
    if (!held) {
        unsupported(env, "ReleaseStringChars with characters that GetStringChars did not return");
        return;
    }
    Writer w = req(Op::ReleaseStringChars);
    w.u32(static_cast<std::uint32_t>(id(s)));
    w.u64(held->handle);
    session(env).post(w);
    session(env).drop(chars);
}

// ------------------------------------------------------------ arrays
jsize JNICALL GetArrayLength(JNIEnv* env, jarray a) {
    return static_cast<jsize>(withRefs(env, Op::GetArrayLength, {a}));
}
jobjectArray JNICALL NewObjectArray(JNIEnv* env, jsize length, jclass cls, jobject initial) {
    Writer w = req(Op::NewObjectArray);
    w.u32(static_cast<std::uint32_t>(length));
    w.u32(static_cast<std::uint32_t>(id(cls)));
    w.u32(static_cast<std::uint32_t>(id(initial)));
    return ref<jobjectArray>(call(env, std::move(w)));
}
jobject JNICALL GetObjectArrayElement(JNIEnv* env, jobjectArray a, jsize index) {
    Writer w = req(Op::GetObjectArrayElement);
    w.u32(static_cast<std::uint32_t>(id(a)));
    w.u32(static_cast<std::uint32_t>(index));
    return ref<jobject>(call(env, std::move(w)));
}
void JNICALL SetObjectArrayElement(JNIEnv* env, jobjectArray a, jsize index, jobject value) {
    Writer w = req(Op::SetObjectArrayElement);
    w.u32(static_cast<std::uint32_t>(id(a)));
    w.u32(static_cast<std::uint32_t>(index));
    w.u32(static_cast<std::uint32_t>(id(value)));
    session(env).post(w);
}

jarray newArray(JNIEnv* env, char type, jsize length) {
    Writer w = req(Op::NewPrimitiveArray);
    w.u8(static_cast<std::uint8_t>(type));
    w.u32(static_cast<std::uint32_t>(length));
    return ref<jarray>(call(env, std::move(w)));
}
void* arrayElements(JNIEnv* env, char type, jarray a, jboolean* isCopy) {
    Writer w = req(Op::GetPrimitiveArrayElements);
    w.u8(static_cast<std::uint8_t>(type));
    w.u32(static_cast<std::uint32_t>(id(a)));
    Reply reply;
    std::uint64_t handle = session(env).request(w, &reply);
    if (!handle) return nullptr;
    std::uint32_t bytes = 0;
    const std::uint8_t* elements = reply.rest.block(bytes);
    void* copy = session(env).hold(handle, type, elements, bytes, bytes);
    if (copy && isCopy) *isCopy = JNI_TRUE;
    return copy;
}
void releaseElements(JNIEnv* env, char type, jarray a, void* elements, jint mode) {
    Session::Held* held = session(env).find(elements, type);
    if (!held) {
        unsupported(env, std::string("Release<") + type + ">ArrayElements with elements that Get did not return");
        return;
    }
    Writer w = req(Op::ReleasePrimitiveArrayElements);
    w.u8(static_cast<std::uint8_t>(type));
    w.u32(static_cast<std::uint32_t>(id(a)));
    w.u64(held->handle);
    w.u32(static_cast<std::uint32_t>(mode));
    if (mode != JNI_ABORT) w.block(held->data.get(), held->bytes);
    session(env).post(w);
    if (mode != JNI_COMMIT) session(env).drop(elements);
}

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are type names and name parts, which parentheses would break
#define VANTRELL_ARRAY_FAMILY(Name, T, letter) \
    T##Array JNICALL New##Name##Array(JNIEnv* env, jsize length) { \
        return static_cast<T##Array>(newArray(env, letter, length)); \
    } \
    T* JNICALL Get##Name##ArrayElements(JNIEnv* env, T##Array a, jboolean* isCopy) { \
        return static_cast<T*>(arrayElements(env, letter, a, isCopy)); \
    } \
    void JNICALL Release##Name##ArrayElements(JNIEnv* env, T##Array a, T* elements, jint mode) { \
        releaseElements(env, letter, a, elements, mode); \
    }
// NOLINTEND(bugprone-macro-parentheses)
#define VANTRELL_ARRAY_FAMILIES(X) \
    X(Boolean, jboolean, 'Z') \
    X(Byte, jbyte, 'B') \
    X(Char, jchar, 'C') \
    X(Short, jshort, 'S') \
    X(Int, jint, 'I') \
    X(Long, jlong, 'J') \
    X(Float, jfloat, 'F') \
    X(Double, jdouble, 'D')
VANTRELL_ARRAY_FAMILIES(VANTRELL_ARRAY_FAMILY)

// ------------------------------------------------------------ every other slot
const char* const kSlotNames[] = {
#define VANTRELL_SLOT_NAME(name) #name,
    HOST_JNI_SLOTS(VANTRELL_SLOT_NAME)
#undef VANTRELL_SLOT_NAME
};
enum class Slot {
#define VANTRELL_SLOT_ID(name) name,
    HOST_JNI_SLOTS(VANTRELL_SLOT_ID)
#undef VANTRELL_SLOT_ID
};

template <Slot S, class F>
struct Unsupported;
template <Slot S, class R, class... A>
struct Unsupported<S, R(JNICALL*)(JNIEnv*, A...)> {
    static R JNICALL fn(JNIEnv* env, A...) {
        unsupported(env, std::string("JNI function ") + kSlotNames[static_cast<int>(S)] + " is not carried to the JVM");
        if constexpr (!std::is_void_v<R>) return R();
    }
};
template <Slot S, class R, class... A>
struct Unsupported<S, R(JNICALL_VARIADIC*)(JNIEnv*, A..., ...)> {
    static R JNICALL_VARIADIC fn(JNIEnv* env, A..., ...) {
        unsupported(env, std::string("JNI function ") + kSlotNames[static_cast<int>(S)] + " is not carried to the JVM");
        if constexpr (!std::is_void_v<R>) return R();
    }
};

JNINativeInterface_ makeTable() {
    JNINativeInterface_ t{};
#define VANTRELL_SLOT_STUB(name) t.name = &Unsupported<Slot::name, decltype(t.name)>::fn;
    HOST_JNI_SLOTS(VANTRELL_SLOT_STUB)
#undef VANTRELL_SLOT_STUB
    // NOLINTBEGIN(bugprone-macro-parentheses): the arguments are type names and name parts, which parentheses would break
#define VANTRELL_SLOT_SET(name) t.name = &name;
    // NOLINTEND(bugprone-macro-parentheses)
#define VANTRELL_CALL_SLOTS(Name, R, letter) \
    t.Call##Name##Method = &Call##Name##Method; \
    t.Call##Name##MethodV = &Call##Name##MethodV; \
    t.Call##Name##MethodA = &Call##Name##MethodA;
    VANTRELL_CALL_FAMILIES(VANTRELL_CALL_SLOTS)
#define VANTRELL_ARRAY_SLOTS(Name, T, letter) \
    t.New##Name##Array = &New##Name##Array; \
    t.Get##Name##ArrayElements = &Get##Name##ArrayElements; \
    t.Release##Name##ArrayElements = &Release##Name##ArrayElements;
    VANTRELL_ARRAY_FAMILIES(VANTRELL_ARRAY_SLOTS)
    VANTRELL_SLOT_SET(GetVersion)
    VANTRELL_SLOT_SET(FindClass)
    VANTRELL_SLOT_SET(Throw)
    VANTRELL_SLOT_SET(ThrowNew)
    VANTRELL_SLOT_SET(ExceptionOccurred)
    VANTRELL_SLOT_SET(ExceptionDescribe)
    VANTRELL_SLOT_SET(ExceptionClear)
    VANTRELL_SLOT_SET(ExceptionCheck)
    VANTRELL_SLOT_SET(PushLocalFrame)
    VANTRELL_SLOT_SET(PopLocalFrame)
    VANTRELL_SLOT_SET(NewGlobalRef)
    VANTRELL_SLOT_SET(DeleteGlobalRef)
    VANTRELL_SLOT_SET(DeleteLocalRef)
    VANTRELL_SLOT_SET(IsSameObject)
    VANTRELL_SLOT_SET(NewLocalRef)
    VANTRELL_SLOT_SET(EnsureLocalCapacity)
    VANTRELL_SLOT_SET(NewObject)
    VANTRELL_SLOT_SET(NewObjectV)
    VANTRELL_SLOT_SET(NewObjectA)
    VANTRELL_SLOT_SET(GetObjectClass)
    VANTRELL_SLOT_SET(IsInstanceOf)
    VANTRELL_SLOT_SET(GetMethodID)
    VANTRELL_SLOT_SET(NewString)
    VANTRELL_SLOT_SET(GetStringLength)
    VANTRELL_SLOT_SET(GetStringChars)
    VANTRELL_SLOT_SET(ReleaseStringChars)
    VANTRELL_SLOT_SET(GetArrayLength)
    VANTRELL_SLOT_SET(NewObjectArray)
    VANTRELL_SLOT_SET(GetObjectArrayElement)
    VANTRELL_SLOT_SET(SetObjectArrayElement)
#undef VANTRELL_SLOT_SET
    return t;
}

}  // namespace

const JNINativeInterface_* forwardingTable() {
    static const JNINativeInterface_ table = makeTable();
    return &table;
}

}  // namespace jvmhost
