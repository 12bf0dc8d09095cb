// The stand-in VM's object model and its public interface.
#include "vm.h"

#include "app_classes.h"
#include "method_signature.h"
#include "unicode_text.h"
#include "vm_impl.h"

#include <stdexcept>

namespace host {

Value Value::boolean(bool b) {
    Value r;
    r.type = 'Z';
    r.v.z = b ? JNI_TRUE : JNI_FALSE;
    return r;
}
Value Value::integer(jint i) {
    Value r;
    r.type = 'I';
    r.v.i = i;
    return r;
}
Value Value::longValue(jlong j) {
    Value r;
    r.type = 'J';
    r.v.j = j;
    return r;
}
// The object is kept in obj and v stays zero, so no JNI reference is involved. A null o stands for
// Java's null and still has type 'L'.
Value Value::object(Object* o) {
    Value r;
    r.type = 'L';
    r.obj = o;
    return r;
}
Value Value::none() { return Value(); }

bool Class::isA(const Class* other) const {
    if (!other) return false;
    if (this == other) return true;
    // Only java/lang/Object has no superclass among the classes; every
    // interface and array may be used as one.
    if (!other->super && !other->isInterface && !other->isArray) return true;
    // Arrays follow their elements: an array of String passes as an array of Object because String
    // is an Object. "[J" has no component class, so it matches only itself here or falls through
    // to its superclass.
    if (isArray && other->isArray && component && other->component) return component->isA(other->component);
    if (super && super->isA(other)) return true;
    for (const Class* i : interfaces)
        if (i->isA(other)) return true;
    return false;
}

// Searches depth first: own methods, then the superclass chain, then interfaces. An override is
// therefore found before the method it replaces, and a class's implementation before an
// interface's declaration.
Method* Class::findMethod(const std::string& methodName, const std::string& sig) const {
    for (const auto& m : methods)
        if (m->name == methodName && m->signature == sig) return m.get();
    if (super)
        if (Method* m = super->findMethod(methodName, sig)) return m;
    for (const Class* i : interfaces)
        if (Method* m = i->findMethod(methodName, sig)) return m;
    return nullptr;
}

std::string Object::utf8() const { return jnicodec::toUtf8(chars); }

namespace {

// The first serial is 1, so the 0 that a thread's cache starts with in Vm::Impl::current matches
// no VM.
uint64_t nextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

}  // namespace

// Counts one call and tells whether it must fail. With field at 3, the first two calls return
// false and the third returns true. If repeats is set, calls then stays at 3 and every later call
// fails too, until field changes.
bool FaultCounter::fires(int& field, bool repeats) {
    if (field != armedAt) {
        armedAt = field;
        calls = 0;
    }
    if (armedAt <= 0) return false;
    if (calls < armedAt) ++calls;
    if (calls < armedAt) return false;
    // Clearing armedAt along with the field matters: setting the same number again then differs
    // from armedAt and starts a new count.
    if (!repeats) field = armedAt = calls = 0;
    return true;
}

Vm::Impl::Impl(Vm& owner) : vm(owner), serial(nextSerial()) {
    installJniTable(*this);
    javaVm.vm = this;
    javaVm.functions = &invokeTable;
}

// Finds the calling thread's environment, making it on first use. The thread-local cache spares
// later calls the lock and the map lookup. It holds one VM only, so a thread that alternates
// between two VMs takes the slow path at each switch.
ThreadEnv& Vm::Impl::current() {
    static thread_local const Impl* cachedVm = nullptr;
    static thread_local uint64_t cachedSerial = 0;
    static thread_local ThreadEnv* cachedEnv = nullptr;
    // The address alone is not enough: a new VM may sit where a destroyed one was, and cachedEnv
    // would then point to freed memory. The serial tells them apart.
    if (cachedVm == this && cachedSerial == serial) return *cachedEnv;

    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto& slot = threads[std::this_thread::get_id()];
    if (!slot) {
        slot = std::make_unique<ThreadEnv>();
        slot->functions = &table;
        slot->vm = this;
        slot->thread = std::this_thread::get_id();
        // The base frame must exist before the environment is handed out, because top() indexes
        // frames[depth - 1].
        pushFrame(*slot, localBound, false);
    }
    cachedVm = this;
    cachedSerial = serial;
    cachedEnv = slot.get();
    return *slot;
}

void Vm::Impl::violation(std::string text) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    violations.push_back(std::move(text));
}

Object* ObjectArena::make() {
    // used_ starts at kChunk, so the first call already makes a chunk; object 1025 opens the
    // second. Growing chunks_ moves only the pointers, not the objects they own.
    if (used_ == kChunk) {
        chunks_.push_back(std::make_unique<Object[]>(kChunk));
        used_ = 0;
    }
    return &chunks_.back()[used_++];
}

// Sets the kind for strings and throwables only; callers that make arrays or class objects set it
// themselves afterwards. throwableClass is null until the Vm constructor has looked it up, hence
// the test.
Object* Vm::Impl::allocate(Class* cls) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Object& o = *objects.make();
    o.cls = cls;
    if (cls == stringClass)
        o.kind = Kind::String;
    else if (throwableClass && cls->isA(throwableClass))
        o.kind = Kind::Throwable;
    return &o;
}

Class* Vm::Impl::arrayClass(Class* element) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!element->arrayOf) {
        // An array element already has a descriptor for its name, so "[J" gives "[[J", while
        // java/lang/String has to be wrapped to give "[Ljava/lang/String;".
        std::string name = element->isArray ? "[" + element->name : "[L" + element->name + ";";
        Class* a = vm.defineClass(name, objectClass);
        a->isArray = true;
        a->component = element;
        element->arrayOf = a;
    }
    return element->arrayOf;
}

// Peels one '[' per call until it reaches an "L...;" name or "[J". The latter is tested first
// because a lone J has no Class and would end in null, as "[I" does. An undefined class gives null
// as well.
Class* Vm::Impl::classForDescriptor(const std::string& d) {
    if (d.size() > 2 && d[0] == 'L') return vm.findClass(d.substr(1, d.size() - 2));
    if (d == "[J") return longArrayClass;
    if (d.size() > 1 && d[0] == '[') {
        Class* element = classForDescriptor(d.substr(1));
        return element ? arrayClass(element) : nullptr;
    }
    return nullptr;
}

bool Vm::Impl::isKnownMethod(const Method* m) const {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return methods.count(m) != 0;
}

// Returns a throwable in any case: for a name that is undefined or not a throwable it records a
// violation and falls back to java/lang/Throwable.
Object* Vm::Impl::newThrowable(const std::string& className, const std::string& utf8Message, bool hasMessage) {
    Class* cls = vm.findClass(className);
    if (!cls || !cls->isA(throwableClass)) {
        violation("no throwable class " + className + " is defined");
        cls = throwableClass;
    }
    Object* e = allocate(cls);
    e->message = utf8Message;
    e->hasMessage = hasMessage;
    return e;
}

// Replaces an exception that is already pending.
void Vm::Impl::raise(ThreadEnv& t, const std::string& className, const std::string& utf8Message) {
    t.pending = newThrowable(className, utf8Message, true);
}

// --- Vm ------------------------------------------------------------------

Vm::Vm() : impl_(std::make_unique<Impl>(*this)) {
    // Must run before the lookups below, which would otherwise store null for the classes the rest
    // of the VM relies on.
    defineJdkClasses(*this);
    Impl& i = *impl_;
    i.objectClass = findClass("java/lang/Object");
    i.stringClass = findClass("java/lang/String");
    i.classClass = findClass("java/lang/Class");
    i.throwableClass = findClass("java/lang/Throwable");
    i.longArrayClass = defineClass("[J", i.objectClass);
    i.longArrayClass->isArray = true;
}

Vm::~Vm() = default;

Vm& Vm::shared() {
    // Never destroyed: the DLL may hold global references until the process ends.
    static Vm* vm = [] {
        auto* v = new Vm;
        registerAppClasses(*v);
        return v;
    }();
    return *vm;
}

JNIEnv* Vm::env() { return &impl_->current(); }

// Defining a name twice returns the first class as it is and ignores the new super and
// isInterface. An interface given no super keeps null, which is why isA checks isInterface before
// it treats a class without a superclass as java/lang/Object.
Class* Vm::defineClass(const std::string& name, Class* super, bool isInterface) {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    auto& slot = impl_->classes[name];
    if (slot) return slot.get();
    slot = std::make_unique<Class>();
    slot->name = name;
    slot->isInterface = isInterface;
    if (super)
        slot->super = super;
    else if (!isInterface && name != "java/lang/Object")
        slot->super = findClass("java/lang/Object");
    return slot.get();
}

Class* Vm::findClass(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    auto it = impl_->classes.find(name);
    return it == impl_->classes.end() ? nullptr : it->second.get();
}

Method* Vm::defineMethod(Class* cls, const std::string& name, const std::string& signature, MethodBody body) {
    auto m = std::make_unique<Method>();
    jnicodec::MethodSignature parsed;
    // Parsing comes before any change to the class, so a bad signature throws and leaves cls and
    // the method set untouched.
    if (!jnicodec::parseSignature(signature, parsed))
        throw std::invalid_argument("not a method signature: " + signature);
    m->parameters = std::move(parsed.parameters);
    m->result = std::move(parsed.result);
    m->owner = cls;
    m->name = name;
    m->signature = signature;
    m->body = std::move(body);
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    // Keeps one entry per parameter so that both vectors share an index: (Ljava/lang/String;IJ)V
    // gives the String class, null, null.
    for (const std::string& d : m->parameters)
        m->parameterClasses.push_back(d[0] == 'L' ? findClass(d.substr(1, d.size() - 2)) : nullptr);
    Method* raw = m.get();
    cls->methods.push_back(std::move(m));
    // isKnownMethod looks the pointer up in this set, so a method id is recognised without being
    // dereferenced.
    impl_->methods.insert(raw);
    return raw;
}

Object* Vm::newObject(Class* cls) { return impl_->allocate(cls); }

Object* Vm::newString(const std::u16string& chars) {
    Object* s = impl_->allocate(impl_->stringClass);
    s->chars = chars;
    return s;
}

Object* Vm::newString(const std::string& utf8) { return newString(jnicodec::fromUtf8(utf8)); }

Object* Vm::newObjectArray(Class* elementClass, const std::vector<Object*>& elements) {
    Object* a = impl_->allocate(impl_->arrayClass(elementClass));
    a->kind = Kind::ObjectArray;
    a->elementClass = elementClass;
    a->elements = elements;
    return a;
}

Object* Vm::newLongArray(const std::vector<jlong>& values) {
    Object* a = impl_->allocate(impl_->longArrayClass);
    a->kind = Kind::LongArray;
    a->longs = values;
    return a;
}

// Creates the object once and keeps it in mirror, so asking twice for a class gives the same
// Object.
Object* Vm::classObject(Class* cls) {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    if (!cls->mirror) {
        Object* o = impl_->allocate(impl_->classClass);
        o->kind = Kind::ClassObject;
        o->classValue = cls;
        cls->mirror = o;
    }
    return cls->mirror;
}

Object* Vm::deref(jobject ref) { return impl_->deref(impl_->current(), ref, "Vm::deref"); }

jobject Vm::newLocal(Object* obj) { return impl_->newRef(impl_->current(), obj, RefKind::Local, "Vm::newLocal"); }

size_t Vm::liveLocalRefs() const {
    ThreadEnv& t = impl_->current();
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    return t.top().refs.size();
}

size_t Vm::peakLocalRefs() const {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    return impl_->peakLocals;
}

size_t Vm::liveGlobalRefs() const {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    return impl_->globals;
}

namespace {

// Sorts each held buffer into one of two groups, strings or everything else, so the two counts add
// up to heldBuffers() while nothing changes in between.
size_t countHeld(const Vm::Impl& vm, bool strings) {
    std::lock_guard<std::recursive_mutex> lock(vm.mutex);
    size_t n = 0;
    for (const auto& entry : vm.held) {
        HeldKind k = entry.second.kind;
        bool isString = k == HeldKind::StringChars || k == HeldKind::StringUtfChars || k == HeldKind::StringCritical;
        if (isString == strings) ++n;
    }
    return n;
}

}  // namespace

size_t Vm::heldStringBuffers() const { return countHeld(*impl_, true); }
size_t Vm::heldArrayBuffers() const { return countHeld(*impl_, false); }

void Vm::setLocalRefBound(size_t bound) {
    ThreadEnv& t = impl_->current();
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    impl_->localBound = bound;
    t.top().bound = bound;
}

void Vm::pushFrame() {
    ThreadEnv& t = impl_->current();
    impl_->pushFrame(t, impl_->localBound, false);
}

void Vm::popFrame() {
    ThreadEnv& t = impl_->current();
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    // Frames the native left open lie above its own and must go first, or the final pop would
    // close one of them instead. With the base frame, the native's frame and one left over, depth
    // goes from 3 to 2 here and to 1 below. The depth test never lets this loop pop the base
    // frame.
    while (t.depth > 1 && t.top().byPushLocalFrame) {
        impl_->violation("PushLocalFrame: frame not popped by PopLocalFrame before the native returned");
        impl_->popFrame(t, "Vm::popFrame");
    }
    impl_->popFrame(t, "Vm::popFrame");
    // As JDK 8's checked mode: the obligation to check outlives the native,
    // whose caller would see the next JNI call of any native reported.
    if (t.uncheckedCall != Fn::Count)
        impl_->violation(std::string("Vm::popFrame: the native returned after ") + slotName(t.uncheckedCall) +
                         " without checking for an exception");
    // Cleared whether or not it was reported, so that the next native on this thread does not
    // inherit it.
    t.uncheckedCall = Fn::Count;
}

void Vm::throwNew(const std::string& className, const std::string& message) {
    impl_->raise(impl_->current(), className, message);
}

Object* Vm::pendingException() const { return impl_->current().pending; }

std::string Vm::pendingClassName() const {
    Object* e = pendingException();
    return e ? e->cls->name : std::string();
}

std::string Vm::pendingMessage() const {
    Object* e = pendingException();
    return e ? e->message : std::string();
}

void Vm::clearPendingException() { impl_->current().pending = nullptr; }

// Hands out the list itself, not a copy: later violations appear in it and clearViolations()
// empties it.
const std::vector<std::string>& Vm::violations() const { return impl_->violations; }

void Vm::clearViolations() {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    impl_->violations.clear();
}

// Adds up separate relaxed counters, so the total is no snapshot while other threads are making
// JNI calls.
uint64_t Vm::jniCalls() const {
    uint64_t total = 0;
    for (const auto& c : impl_->calls) total += c.load(std::memory_order_relaxed);
    return total;
}

// An unknown name gives 0, just like a function that was not called.
uint64_t Vm::jniCalls(const std::string& function) const {
    for (int i = 0; i < kSlotCount; ++i)
        if (function == slotName(static_cast<Fn>(i))) return impl_->calls[i].load(std::memory_order_relaxed);
    return 0;
}

void Vm::resetStats() {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    for (auto& c : impl_->calls) c.store(0, std::memory_order_relaxed);
    impl_->peakLocals = 0;
    // Only the count restarts; the fault stays armed. One set for the third call that has already
    // seen two needs three more.
    impl_->generalFault.calls = 0;
    impl_->fallibleCalls.store(0, std::memory_order_relaxed);
    // Slots are numbered from 0, so -1 marks that no fault has fired; faultedFunction() turns it
    // into an empty string.
    impl_->faultedSlot.store(-1, std::memory_order_relaxed);
}

void Vm::startCallLog() {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    impl_->callLog.clear();
    impl_->logging.store(true, std::memory_order_relaxed);
}

std::vector<std::string> Vm::stopCallLog() {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    impl_->logging.store(false, std::memory_order_relaxed);
    // Moving leaves callLog in an unspecified state, which does no harm because startCallLog()
    // clears it before logging resumes.
    return std::move(impl_->callLog);
}

size_t Vm::heldBuffers() const {
    std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
    return impl_->held.size();
}

uint64_t Vm::fallibleCalls() const { return impl_->fallibleCalls.load(std::memory_order_relaxed); }

std::string Vm::faultedFunction() const {
    const int slot = impl_->faultedSlot.load(std::memory_order_relaxed);
    return slot < 0 ? std::string() : slotName(static_cast<Fn>(slot));
}

void Vm::setZeroTerminatedStrings(bool on) { impl_->zeroTerminated = on; }

}  // namespace host
