// The inside of the stand-in VM: reference table, native frames, threads,
// held buffers and the JNI function table. Shared by vm*.cpp and jni_*.cpp.
#pragma once

#include "jni_slots.h"
#include "vm.h"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {

// The slots of the JNI function table, named as in jni.h.
enum class Fn : int {
#define HOST_SLOT_ENUM(name) name,
    HOST_JNI_SLOTS(HOST_SLOT_ENUM)
#undef HOST_SLOT_ENUM
        Count
};
constexpr int kSlotCount = static_cast<int>(Fn::Count);
const char* slotName(Fn f);
bool isExceptionSafe(Fn f);

enum class RefKind : uint8_t { Free = 0, Local = 1, Global = 2, Weak = 3 };
enum class FreedBy : uint8_t { None, Delete, FramePop };

struct ThreadEnv;

struct Frame {
    std::vector<uint32_t> refs;  // slots of the live local references
    size_t bound = 16;
    bool overflowReported = false;
    bool byPushLocalFrame = false;
    size_t held = 0;  // buffers handed out while this frame was current
};

struct RefSlot {
    Object* obj = nullptr;
    uint32_t generation = 0;  // bumped each time the slot is handed out
    RefKind kind = RefKind::Free;
    RefKind lastKind = RefKind::Free;
    FreedBy freedBy = FreedBy::None;
    uint32_t pos = 0;  // index in frame->refs
    Frame* frame = nullptr;
    ThreadEnv* thread = nullptr;
};

enum class HeldKind { StringChars, StringUtfChars, StringCritical, LongElements, ArrayCritical };

// A buffer handed out: the first `size` units of one of the vectors, which
// go on with kGuardUnits units of guardValue. As in a real VM's checked
// mode, a release of a buffer written past its end is reported.
struct Held {
    HeldKind kind = HeldKind::StringChars;
    Object* obj = nullptr;
    Frame* frame = nullptr;
    size_t size = 0;
    std::vector<jchar> chars;
    std::vector<char> utf;  // zero-terminated
    std::vector<jlong> longs;
};

constexpr size_t kGuardUnits = 4;
template <class T>
constexpr T guardValue() {
    return static_cast<T>(0xababababababababULL);
}
// Sets h.size and puts the guard after the vector's units.
template <class T>
void guardBuffer(Held& h, std::vector<T>& buffer) {
    h.size = buffer.size();
    buffer.insert(buffer.end(), kGuardUnits, guardValue<T>());
}
bool guardIntact(const Held& h);

struct ThreadEnv : JNIEnv_ {
    Vm::Impl* vm = nullptr;
    std::thread::id thread;
    Object* pending = nullptr;
    // frames[0, depth) are open; frames[0] is the thread's base frame.
    // Popped frames are kept for reuse.
    std::vector<std::unique_ptr<Frame>> frames;
    size_t depth = 0;
    int critical = 0;  // Get*Critical regions open
    // A Call*Method whose exception the native has not checked for yet
    // (Fn::Count: none). As in a real VM's checked mode, the next JNI call
    // must be ExceptionCheck or ExceptionOccurred, or one allowed while an
    // exception is pending.
    Fn uncheckedCall = Fn::Count;
    // Method ids this thread saw checked lately: methods live as long as the
    // VM, so they need no second look.
    std::array<const Method*, 4> knownMethods{};
    size_t nextKnown = 0;

    Frame& top() { return *frames[depth - 1]; }
};

// See Faults in vm.h for how Faults::failCallAt counts.
struct FaultCounter {
    int armedAt = 0;
    int calls = 0;
    bool fires(int& field, bool repeats);
};

// Objects live until the VM ends, so they are carved from chunks instead of
// being allocated one by one; an object's address never changes.
class ObjectArena {
public:
    Object* make();

private:
    static constexpr size_t kChunk = 1024;
    std::vector<std::unique_ptr<Object[]>> chunks_;
    size_t used_ = kChunk;  // in the last chunk
};

struct JavaVmHolder : JavaVM_ {
    Vm::Impl* vm = nullptr;
};

struct Vm::Impl {
    explicit Impl(Vm& owner);

    Vm& vm;
    const uint64_t serial;  // tells apart VMs that reuse an address
    mutable std::recursive_mutex mutex;
    JNINativeInterface_ table{};
    JNIInvokeInterface_ invokeTable{};
    JavaVmHolder javaVm;

    std::unordered_map<std::string, std::unique_ptr<Class>> classes;
    ObjectArena objects;  // guarded by mutex
    std::unordered_set<const Method*> methods;
    std::unordered_map<std::thread::id, std::unique_ptr<ThreadEnv>> threads;

    std::vector<RefSlot> refs;
    std::deque<uint32_t> freeRefs;  // oldest first: a freed slot rests before reuse
    size_t globals = 0;
    size_t peakLocals = 0;
    size_t localBound = 16;
    std::unordered_map<const void*, Held> held;

    std::vector<std::string> violations;
    std::atomic<bool> logging{false};
    std::vector<std::string> callLog;  // guarded by mutex
    std::array<std::atomic<uint64_t>, kSlotCount> calls{};
    bool zeroTerminated = false;
    FaultCounter generalFault;
    std::atomic<uint64_t> fallibleCalls{0};
    std::atomic<int> faultedSlot{-1};  // Fn of the last general fault that fired

    Class* objectClass = nullptr;
    Class* stringClass = nullptr;
    Class* classClass = nullptr;
    Class* throwableClass = nullptr;
    Class* longArrayClass = nullptr;

    ThreadEnv& current();
    void violation(std::string text);

    Object* allocate(Class* cls);
    Class* arrayClass(Class* element);
    Class* classForDescriptor(const std::string& descriptor);
    bool isKnownMethod(const Method* m) const;

    // References. `fn` names the JNI function (or host call) for reports.
    Object* deref(ThreadEnv& t, jobject ref, const char* fn);
    RefKind kindOf(jobject ref) const;  // Free for anything not live
    jobject newRef(ThreadEnv& t, Object* obj, RefKind kind, const char* fn);
    void deleteRef(ThreadEnv& t, jobject ref, RefKind kind, const char* fn);
    void pushFrame(ThreadEnv& t, size_t bound, bool byPushLocalFrame);
    void popFrame(ThreadEnv& t, const char* fn);

    // Held buffers.
    void hold(ThreadEnv& t, const void* key, Held h);
    // Finds and checks a buffer being released; null (and a violation) when
    // it is not held or was handed out for another kind or object.
    Held* findHeld(const void* key, HeldKind kind, Object* obj, const char* fn);
    void release(ThreadEnv& t, const void* key);

    // Exceptions.
    Object* newThrowable(const std::string& className, const std::string& utf8Message, bool hasMessage);
    void raise(ThreadEnv& t, const std::string& className, const std::string& utf8Message);
};

void installJniTable(Vm::Impl& vm);
// java/lang/Object, String, Class and the throwables of the JDK that the VM
// and the library raise (in app_classes.cpp). Idempotent.
void defineJdkClasses(Vm& vm);

}  // namespace host
