/*
 * Turns JNI references and method ids into 32-bit numbers and back, with 0 for null. Local
 * references sit in a slot list that frames cut back, used without a lock; global references and
 * method ids have process-wide tables, each behind its own mutex. A reference's number carries a
 * tag for its kind, so a lookup rejects the wrong kind before it touches a slot.
 */
#include "references.h"

#include "protocol.h"

#include <mutex>
#include <unordered_map>

namespace jvmbridge {

std::uint32_t LocalRefs::add(jobject ref) {
    if (!ref) return 0;
    slots_.push_back(ref);
    return makeRefId(static_cast<std::uint32_t>(slots_.size() - 1), LocalTag);
}

bool LocalRefs::get(std::uint32_t id, jobject& ref) const {
    ref = nullptr;
    if (refTag(id) != LocalTag || id < 4) return false;
    std::uint32_t index = refIndex(id);
    if (index >= slots_.size() || !slots_[index]) return false;
    ref = slots_[index];
    return true;
}

// Slots in the middle are only emptied, so other ids keep their index: with a, b, c in the list,
// taking b leaves a gap, and taking c then removes both.
bool LocalRefs::take(std::uint32_t id, jobject& ref) {
    if (!get(id, ref)) return false;
    slots_[refIndex(id)] = nullptr;
    // The newest ones go at once, so a loop that deletes what it made keeps
    // the table small; never below the current frame's start.
    std::size_t floor = marks_.empty() ? 0 : marks_.back();
    while (slots_.size() > floor && !slots_.back()) slots_.pop_back();
    return true;
}

bool LocalRefs::popFrame() {
    if (marks_.empty()) return false;
    // Makes no JNI call; the references themselves are ended elsewhere. The size never falls below
    // the mark, so this only shortens the list.
    slots_.resize(marks_.back());
    marks_.pop_back();
    return true;
}

std::size_t LocalRefs::live() const {
    std::size_t n = 0;
    for (jobject r : slots_) n += r != nullptr;
    return n;
}

namespace {

// A null slot is a free one, and its index is in `free`.
struct GlobalTable {
    std::mutex mutex;
    std::vector<jobject> slots;
    std::vector<std::uint32_t> free;
};
GlobalTable& globalTable() {
    static GlobalTable* table = new GlobalTable;  // lives as long as the JVM's global references
    return *table;
}

struct MethodTable {
    std::mutex mutex;
    std::vector<jmethodID> ids;
    std::unordered_map<jmethodID, std::uint32_t> numbers;
};
MethodTable& methodTable() {
    static MethodTable* table = new MethodTable;
    return *table;
}

}  // namespace

namespace globals {

std::uint32_t add(jobject ref) {
    if (!ref) return 0;
    GlobalTable& t = globalTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::uint32_t index = 0;
    if (!t.free.empty()) {
        // The index freed last is used first, so the number of a deleted global reference can
        // later name another object.
        index = t.free.back();
        t.free.pop_back();
        t.slots[index] = ref;
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(ref);
    }
    return makeRefId(index, GlobalTag);
}

namespace {

// The reference of a live global id, and with `take` the id freed.
bool lookUp(std::uint32_t id, jobject& ref, bool take) {
    ref = nullptr;
    if (refTag(id) != GlobalTag || id < 4) return false;
    GlobalTable& t = globalTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::uint32_t index = refIndex(id);
    if (index >= t.slots.size() || !t.slots[index]) return false;
    ref = t.slots[index];
    if (take) {
        t.slots[index] = nullptr;
        t.free.push_back(index);
    }
    return true;
}

}  // namespace

bool get(std::uint32_t id, jobject& ref) { return lookUp(id, ref, false); }
bool take(std::uint32_t id, jobject& ref) { return lookUp(id, ref, true); }

}  // namespace globals

namespace methods {

// A method keeps the number it first got, and entries are not removed. Numbers start at 1: the
// first method is ids[0] with number 1.
std::uint32_t idOf(jmethodID method) {
    if (!method) return 0;
    MethodTable& t = methodTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.numbers.find(method);
    if (it != t.numbers.end()) return it->second;
    t.ids.push_back(method);
    std::uint32_t id = static_cast<std::uint32_t>(t.ids.size());
    t.numbers.emplace(method, id);
    return id;
}

bool get(std::uint32_t id, jmethodID& method) {
    MethodTable& t = methodTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    method = id >= 1 && id <= t.ids.size() ? t.ids[id - 1] : nullptr;
    return method != nullptr;
}

}  // namespace methods

}  // namespace jvmbridge
