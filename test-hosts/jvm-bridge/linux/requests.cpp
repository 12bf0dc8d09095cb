// The JNI requests of the host, executed on the calling Java thread with
// its real JNIEnv: exactly the call the DLL made, with its references and
// method ids mapped, and no JNI call of the bridge's own except where a
// reply needs one on a success path (the length of what GetStringChars or
// Get<Type>ArrayElements returned).
#include "host_process.h"
#include "thread_channel.h"

#include <cstring>
#include <string>

namespace jvmbridge {
namespace {

// What one request needs while it runs. Reading an argument moves `in` forward, so the helpers
// must be called in wire order, one statement each. They read on after a bad argument, and `ok`,
// once false, stays false.
struct Request {
    ThreadChannel& channel;
    JNIEnv* env;
    Op op;
    Reader& in;
    Writer& reply;

    // The DLL passed a number that is no live reference: a fault of the
    // DLL's, raised as an Error (unless an exception is pending) so that it
    // is seen; the JVM is never given a made-up reference.
    void invalid(const char* what) {
        raiseJava(env, "java/lang/Error", std::string("vantrell bridge: ") + opName(op) + " was given " + what);
    }
    // A reference argument; `ok` turns false for an id that is not live.
    jobject object(bool& ok) {
        jobject ref = nullptr;
        if (!channel.resolve(in.u32(), ref)) {
            // Only the first bad argument of a request is reported.
            if (ok) invalid("a reference that is not live");
            ok = false;
        }
        return ref;
    }
    template <class T>
    T as(bool& ok) {
        // The cast checks nothing at run time; whether the object really is of that class is left
        // to the JVM.
        return static_cast<T>(object(ok));
    }
    jmethodID method(bool& ok) {
        jmethodID m = nullptr;
        // Number 0, a null method id, fails here too.
        if (!methods::get(in.u32(), m)) {
            if (ok) invalid("a method id that GetMethodID did not return");
            ok = false;
        }
        return m;
    }
    void value(std::uint64_t v) { reply.u64(v); }
    // Gives the new reference an id in the thread's current frame; a null result is answered as 0.
    void local(jobject ref) { reply.u64(channel.locals().add(ref)); }
    void arguments(std::vector<jvalue>& out, bool& ok) {
        // One count byte, then nine bytes for each argument: a type letter and a 64-bit word. For
        // 'L' the word holds a reference id in its low 32 bits.
        unsigned count = in.u8();
        out.resize(count);
        for (jvalue& v : out) {
            char type = static_cast<char>(in.u8());
            std::uint64_t bits = in.u64();
            if (type != 'L') {
                v = jnicodec::valueFromBits(type, bits);
                continue;
            }
            jobject ref = nullptr;
            bool live = channel.resolve(static_cast<std::uint32_t>(bits), ref);
            if (!live && ok) invalid("an argument that is not a live reference");
            // The loop goes on after a dead reference, which becomes null; callers must test `ok`
            // before they use the list.
            ok = ok && live;
            v.l = ref;
        }
    }
};

// One row for each primitive type: wire letter, JNI name part, C type. The functions that create,
// fetch and release arrays all expand it, so they accept the same letters.
#define VANTRELL_PRIMITIVES(X) \
    X('Z', Boolean, jboolean) \
    X('B', Byte, jbyte) \
    X('C', Char, jchar) \
    X('S', Short, jshort) \
    X('I', Int, jint) \
    X('J', Long, jlong) \
    X('F', Float, jfloat) \
    X('D', Double, jdouble)

// An unknown letter gives null, which the caller answers as 0.
jarray newPrimitiveArray(JNIEnv* env, char type, jsize length) {
    switch (type) {
#define VANTRELL_NEW(letter, Name, T) \
    case letter: return env->New##Name##Array(length);
        VANTRELL_PRIMITIVES(VANTRELL_NEW)
#undef VANTRELL_NEW
    default: return nullptr;
    }
}

// The T##Array cast builds the JNI array type from the row, so jint becomes jintArray. Null means
// an unknown letter or a failed JVM call.
void* primitiveElements(JNIEnv* env, char type, jarray array) {
    switch (type) {
#define VANTRELL_GET(letter, Name, T) \
    case letter: return env->Get##Name##ArrayElements(static_cast<T##Array>(array), nullptr);
        VANTRELL_PRIMITIVES(VANTRELL_GET)
#undef VANTRELL_GET
    default: return nullptr;
    }
}

// Reads the whole request before calling, then answers with one 64-bit word whatever the result
// type. An exception thrown by the Java method stays pending in the JNIEnv.
void callMethod(Request& r) {
    char type = static_cast<char>(r.in.u8());
    bool ok = true;
    jobject target = r.object(ok);
    jmethodID method = r.method(ok);
    std::vector<jvalue> args;
    r.arguments(args, ok);
    // The JVM is not called with a bad target, method or argument; the Error is already raised and
    // 0 is the answer.
    if (!ok) return r.value(0);
    JNIEnv* env = r.env;
    const jvalue* a = args.data();
    switch (type) {
    case 'L': return r.local(env->CallObjectMethodA(target, method, a));
    case 'Z': return r.value(env->CallBooleanMethodA(target, method, a));
    // Signed results are sign-extended: a jbyte of -1 becomes 64 one bits, and its low byte is
    // still -1. jboolean and jchar are unsigned and widen with zeros.
    case 'B': return r.value(static_cast<std::uint64_t>(env->CallByteMethodA(target, method, a)));
    case 'C': return r.value(env->CallCharMethodA(target, method, a));
    case 'S': return r.value(static_cast<std::uint64_t>(env->CallShortMethodA(target, method, a)));
    case 'I': return r.value(static_cast<std::uint64_t>(env->CallIntMethodA(target, method, a)));
    case 'J': return r.value(static_cast<std::uint64_t>(env->CallLongMethodA(target, method, a)));
    // Floating results go through doubleBits because an integer cast would drop the fraction and
    // turn 1.5 into 1.
    case 'F': return r.value(doubleBits(env->CallFloatMethodA(target, method, a)));
    case 'D': return r.value(doubleBits(env->CallDoubleMethodA(target, method, a)));
    case 'V': env->CallVoidMethodA(target, method, a); return r.value(0);
    default: r.invalid("an unknown result type"); return r.value(0);
    }
}

}  // namespace

// Gives a buffer back to the JVM by the kind recorded when it was handed out. The mode matters for
// arrays only: 0 copies back and frees, JNI_COMMIT copies back and keeps the buffer, JNI_ABORT
// frees without copying.
void releaseHeld(JNIEnv* env, const HeldElements& h, jint mode) {
    switch (h.type) {
    case 'T':
        env->ReleaseStringChars(static_cast<jstring>(h.owner), static_cast<const jchar*>(h.elements));
        break;
// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are type names and name parts, which parentheses would break
#define VANTRELL_RELEASE(letter, Name, T) \
    case letter: \
        env->Release##Name##ArrayElements(static_cast<T##Array>(h.owner), static_cast<T*>(h.elements), mode); \
        break;
        // NOLINTEND(bugprone-macro-parentheses)
        VANTRELL_PRIMITIVES(VANTRELL_RELEASE)
#undef VANTRELL_RELEASE
    }
}

// Reads the arguments of `op` from `in`, makes the JNI call on this thread and writes the answer
// to `reply`. Operations without a result, such as DeleteLocalRef or SetObjectArrayElement, write
// nothing. Exceptions from the JNI calls are left pending, for the DLL to find with ExceptionCheck
// as it would in a plain JVM.
void executeRequest(ThreadChannel& channel, Op op, Reader& in, Writer& reply) {
    JNIEnv* env = channel.env();
    Request r{channel, env, op, in, reply};
    bool ok = true;
    switch (op) {
    case Op::GetVersion: return r.value(static_cast<std::uint64_t>(env->GetVersion()));
    case Op::FindClass: return r.local(env->FindClass(in.text().c_str()));
    case Op::Throw: {
        auto t = r.as<jthrowable>(ok);
        // JNI reports a failed Throw as a negative number, so a dead reference answers -1 and not
        // 0, which would mean success.
        return r.value(ok ? static_cast<std::uint64_t>(env->Throw(t)) : static_cast<std::uint64_t>(-1));
    }
    case Op::ThrowNew: {
        auto cls = r.as<jclass>(ok);
        // The flag tells a null message from an empty one; the text is read in both cases.
        bool hasMessage = in.u8() != 0;
        std::string message = in.text();
        if (!ok) return r.value(static_cast<std::uint64_t>(-1));
        return r.value(static_cast<std::uint64_t>(env->ThrowNew(cls, hasMessage ? message.c_str() : nullptr)));
    }
    case Op::ExceptionOccurred: return r.local(env->ExceptionOccurred());
    case Op::ExceptionDescribe: return env->ExceptionDescribe();
    case Op::ExceptionClear: return env->ExceptionClear();
    case Op::ExceptionCheck: return r.value(env->ExceptionCheck());
    case Op::PushLocalFrame: {
        jint result = env->PushLocalFrame(static_cast<jint>(in.u32()));
        // Only when the JVM made its frame, so that its frames and those of the id table stay in
        // step.
        if (result == 0) channel.locals().pushFrame();
        return r.value(static_cast<std::uint64_t>(result));
    }
    case Op::PopLocalFrame: {
        // Resolved before the pop, because the id may belong to the frame that is about to end.
        // `ok` is not tested: a dead reference raises the Error, yet the frame is still popped,
        // with null as the result.
        jobject result = r.object(ok);
        if (!channel.inPushedFrame()) {
            r.invalid("no frame that PushLocalFrame made");
            return r.value(0);
        }
        jobject survivor = env->PopLocalFrame(result);
        channel.locals().popFrame();
        // Added after popFrame, so the surviving reference gets an id in the outer frame.
        return r.local(survivor);
    }
    case Op::NewGlobalRef: {
        jobject obj = r.object(ok);
        // The id is 0 when the JVM returns null, as it does for a null object.
        return r.value(ok ? globals::add(env->NewGlobalRef(obj)) : 0);
    }
    case Op::DeleteGlobalRef: {
        std::uint32_t id = in.u32();
        jobject ref = nullptr;
        // Deleting null does nothing in JNI, so it is no fault to report.
        if (id == 0) return;
        // Taking the id out first means a second delete of the same id finds no live reference and
        // never reaches the JVM, unless the id has been given out again.
        if (!globals::take(id, ref)) return r.invalid("a reference that is no live global reference");
        return env->DeleteGlobalRef(ref);
    }
    case Op::DeleteLocalRef: {
        std::uint32_t id = in.u32();
        jobject ref = nullptr;
        if (id == 0) return;
        // A global reference given to DeleteLocalRef goes to the JVM as it
        // is, for the JVM's own check to report.
        bool live = refTag(id) == GlobalTag ? globals::get(id, ref) : channel.locals().take(id, ref);
        if (!live) return r.invalid("a reference that is not live");
        return env->DeleteLocalRef(ref);
    }
    case Op::IsSameObject: {
        jobject a = r.object(ok);
        jobject b = r.object(ok);
        return r.value(ok ? env->IsSameObject(a, b) : 0);
    }
    case Op::NewLocalRef: {
        jobject obj = r.object(ok);
        return ok ? r.local(env->NewLocalRef(obj)) : r.value(0);
    }
    case Op::EnsureLocalCapacity:
        return r.value(static_cast<std::uint64_t>(env->EnsureLocalCapacity(static_cast<jint>(in.u32()))));
    case Op::GetObjectClass: {
        jobject obj = r.object(ok);
        return ok ? r.local(env->GetObjectClass(obj)) : r.value(0);
    }
    case Op::IsInstanceOf: {
        jobject obj = r.object(ok);
        auto cls = r.as<jclass>(ok);
        return r.value(ok ? env->IsInstanceOf(obj, cls) : 0);
    }
    case Op::GetMethodID: {
        auto cls = r.as<jclass>(ok);
        std::string name = in.text();
        std::string sig = in.text();
        // When the method does not exist the JVM returns null with its NoSuchMethodError pending,
        // and idOf turns that into 0.
        return r.value(ok ? methods::idOf(env->GetMethodID(cls, name.c_str(), sig.c_str())) : 0);
    }
    case Op::CallMethod: return callMethod(r);
    case Op::NewObject: {
        auto cls = r.as<jclass>(ok);
        jmethodID ctor = r.method(ok);
        std::vector<jvalue> args;
        r.arguments(args, ok);
        return ok ? r.local(env->NewObjectA(cls, ctor, args.data())) : r.value(0);
    }
    case Op::NewString: {
        jsize length = static_cast<jsize>(in.u32());
        std::uint32_t bytes = 0;
        const std::uint8_t* data = in.block(bytes);
        // The characters are copied because the bytes in the frame need not be aligned for jchar.
        // The extra element keeps the pointer non-null for an empty string.
        std::vector<jchar> chars(bytes / 2 + 1);
        if (bytes) std::memcpy(chars.data(), data, bytes);
        // Compared in 64 bits so that doubling cannot wrap: a length of 5 needs exactly 10 bytes.
        // A negative length skips the check and goes to the JVM as it came.
        if (static_cast<std::uint64_t>(length) * 2 != bytes && length >= 0) {
            r.invalid("a length that does not match its characters");
            return r.value(0);
        }
        return r.local(env->NewString(chars.data(), length));
    }
    case Op::GetStringLength: {
        auto s = r.as<jstring>(ok);
        return r.value(ok ? static_cast<std::uint64_t>(env->GetStringLength(s)) : 0);
    }
    case Op::GetStringChars: {
        auto s = r.as<jstring>(ok);
        const jchar* chars = ok ? env->GetStringChars(s, nullptr) : nullptr;
        if (!chars) return r.value(0);
        // Two bytes for each jchar, so "abc" gives 6. The length is asked for only once the
        // characters are there.
        const std::uint32_t bytes = static_cast<std::uint32_t>(env->GetStringLength(s)) * 2;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): held to be given back to ReleaseStringChars, never written
        r.value(channel.hold(s, const_cast<jchar*>(chars), 'T', bytes));
        return reply.block(chars, bytes);
    }
    case Op::ReleaseStringChars: {
        auto s = r.as<jstring>(ok);
        HeldElements held;
        if (!channel.takeHeld(in.u64(), 'T', held, false)) return r.invalid("characters that it does not hold");
        // With a dead string reference the recorded owner is used instead, so the JVM still gets
        // its buffer back.
        held.owner = ok ? s : held.owner;
        return releaseHeld(env, held, 0);
    }
    case Op::GetArrayLength: {
        auto a = r.as<jarray>(ok);
        return r.value(ok ? static_cast<std::uint64_t>(env->GetArrayLength(a)) : 0);
    }
    case Op::NewObjectArray: {
        // The length comes first on the wire here, ahead of the class and the initial element.
        jsize length = static_cast<jsize>(in.u32());
        auto cls = r.as<jclass>(ok);
        jobject initial = r.object(ok);
        return ok ? r.local(env->NewObjectArray(length, cls, initial)) : r.value(0);
    }
    case Op::GetObjectArrayElement: {
        auto a = r.as<jobjectArray>(ok);
        jsize index = static_cast<jsize>(in.u32());
        return ok ? r.local(env->GetObjectArrayElement(a, index)) : r.value(0);
    }
    case Op::SetObjectArrayElement: {
        auto a = r.as<jobjectArray>(ok);
        jsize index = static_cast<jsize>(in.u32());
        jobject value = r.object(ok);
        // An element of the wrong class leaves the JVM's ArrayStoreException pending; the reply
        // stays as it is.
        if (ok) env->SetObjectArrayElement(a, index, value);
        return;
    }
    case Op::NewPrimitiveArray: {
        char type = static_cast<char>(in.u8());
        jsize length = static_cast<jsize>(in.u32());
        return r.local(newPrimitiveArray(env, type, length));
    }
    case Op::GetPrimitiveArrayElements: {
        char type = static_cast<char>(in.u8());
        auto a = r.as<jarray>(ok);
        void* elements = ok ? primitiveElements(env, type, a) : nullptr;
        // Without elements the answer is a lone 0, with no block after it.
        if (!elements) return r.value(0);
        const std::uint32_t bytes =
            static_cast<std::uint32_t>(env->GetArrayLength(a)) * static_cast<std::uint32_t>(elementSize(type));
        // The handle goes first, then a copy of the elements: five jint values make 20 bytes. The
        // JVM's own buffer stays held under the handle until it is released.
        r.value(channel.hold(a, elements, type, bytes));
        return reply.block(elements, bytes);
    }
    case Op::ReleasePrimitiveArrayElements: {
        char type = static_cast<char>(in.u8());
        auto a = r.as<jarray>(ok);
        std::uint64_t handle = in.u64();
        jint mode = static_cast<jint>(in.u32());
        HeldElements held;
        // The last argument is true for JNI_COMMIT, after which the DLL keeps using the buffer and
        // releases it again later.
        if (!channel.takeHeld(handle, type, held, mode == JNI_COMMIT))
            return r.invalid("elements that it does not hold");
        // JNI_ABORT throws the DLL's changes away, so there is no data to read.
        if (mode != JNI_ABORT) {
            std::uint32_t bytes = 0;
            const std::uint8_t* data = in.block(bytes);
            // Copied only when the size equals what was handed out, so the write stays inside the
            // JVM's buffer. The release below then carries the elements into the array.
            if (data && bytes == held.bytes) std::memcpy(held.elements, data, bytes);
        }
        // As with strings, a dead array reference falls back to the recorded owner so that the
        // buffer is still released.
        held.owner = ok ? a : held.owner;
        return releaseHeld(env, held, mode);
    }
    case Op::Unsupported: {
        // The DLL used a JNI function the bridge does not carry: that must
        // not pass unseen, whatever was pending.
        std::string what = in.text();
        if (env->ExceptionCheck()) env->ExceptionClear();
        raiseJava(env, "java/lang/Error", what);
        return r.value(0);
    }
    case Op::Count: break;
    }
    // Reached for Op::Count and for a number that matches no case; the answer is still one word.
    raiseJava(env, "java/lang/Error", "vantrell bridge: unknown request from the host");
    r.value(0);
}

}  // namespace jvmbridge
