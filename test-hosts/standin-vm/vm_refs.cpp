// References, native frames and held buffers of the stand-in VM.
//
// A reference is ((slot + 1) << shift) | (generation << 2) | kind, so a
// deleted, reused or made-up reference is recognised instead of crashing.
#include "vm_impl.h"

#include <cstdio>

namespace host {
namespace {

constexpr unsigned kKindBits = 2;
constexpr unsigned kGenerationBits = sizeof(void*) == 4 ? 10 : 20;
constexpr uintptr_t kGenerationMask = (uintptr_t(1) << kGenerationBits) - 1;
constexpr unsigned kSlotShift = kKindBits + kGenerationBits;
// Freed slots wait in a queue this long before reuse, so that a reference
// used soon after it died is reported as deleted rather than stale.
constexpr size_t kQuarantine = 64;
constexpr uint32_t kMaxSlots = sizeof(void*) == 4 ? (1u << (32 - kSlotShift)) - 2 : (1u << 28);

jobject encode(uint32_t slot, uint32_t generation, RefKind kind) {
    uintptr_t v = (uintptr_t(slot) + 1) << kSlotShift | (generation & kGenerationMask) << kKindBits |
                  static_cast<uintptr_t>(kind);
    return reinterpret_cast<jobject>(v);  // NOLINT(performance-no-int-to-ptr): a reference is an encoded slot
}

struct Decoded {
    uint32_t slot;
    uint32_t generation;
    RefKind kind;
};

Decoded decode(jobject ref) {
    uintptr_t v = reinterpret_cast<uintptr_t>(ref);
    return {uint32_t((v >> kSlotShift) - 1), uint32_t((v >> kKindBits) & kGenerationMask), static_cast<RefKind>(v & 3)};
}

const char* kindName(RefKind k) {
    switch (k) {
    case RefKind::Local: return "local";
    case RefKind::Global: return "global";
    case RefKind::Weak: return "weak global";
    default: return "unknown";
    }
}

const char* heldName(HeldKind k) {
    switch (k) {
    case HeldKind::StringChars: return "string characters (GetStringChars)";
    case HeldKind::StringUtfChars: return "string UTF characters (GetStringUTFChars)";
    case HeldKind::StringCritical: return "string characters (GetStringCritical)";
    case HeldKind::LongElements: return "long[] elements (GetLongArrayElements)";
    case HeldKind::ArrayCritical: return "long[] elements (GetPrimitiveArrayCritical)";
    }
    return "buffer";
}

std::string describeRef(jobject ref) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(ref)));
    return text;
}

}  // namespace

RefKind Vm::Impl::kindOf(jobject ref) const {
    if (!ref) return RefKind::Free;
    Decoded d = decode(ref);
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (d.kind == RefKind::Free || d.slot >= refs.size()) return RefKind::Free;
    const RefSlot& s = refs[d.slot];
    if ((s.generation & kGenerationMask) != d.generation || s.kind != d.kind) return RefKind::Free;
    return s.kind;
}

Object* Vm::Impl::deref(ThreadEnv& t, jobject ref, const char* fn) {
    if (!ref) return nullptr;
    Decoded d = decode(ref);
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const RefSlot* s = d.kind == RefKind::Free || d.slot >= refs.size() ? nullptr : &refs[d.slot];
    if (s && (s->generation & kGenerationMask) == d.generation && s->kind == d.kind &&
        (s->kind != RefKind::Local || s->thread == &t))
        return s->obj;

    std::string prefix = std::string(fn) + ": ";
    if (!s || (s->kind != RefKind::Free && s->kind != d.kind && (s->generation & kGenerationMask) == d.generation))
        violation(prefix + describeRef(ref) + " is not a reference made by this VM");
    else if ((s->generation & kGenerationMask) != d.generation)
        violation(prefix + "stale " + kindName(d.kind) + " reference " + describeRef(ref) +
                  " used (it was deleted and its slot reused)");
    else if (s->kind == RefKind::Free && s->freedBy == FreedBy::FramePop)
        violation(prefix + "local reference " + describeRef(ref) + " used after its frame was popped");
    else if (s->kind == RefKind::Free)
        violation(prefix + "deleted " + kindName(d.kind) + " reference " + describeRef(ref) + " used");
    else
        violation(prefix + "local reference " + describeRef(ref) + " of another thread used");
    return nullptr;
}

jobject Vm::Impl::newRef(ThreadEnv& t, Object* obj, RefKind kind, const char* fn) {
    if (!obj) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    uint32_t index = 0;
    if (freeRefs.size() > kQuarantine) {
        index = freeRefs.front();
        freeRefs.pop_front();
    } else {
        if (refs.size() >= kMaxSlots) {
            std::fprintf(stderr, "stand-in VM: reference table full (%u references)\n", unsigned(refs.size()));
            std::abort();
        }
        index = static_cast<uint32_t>(refs.size());
        refs.emplace_back();
    }
    RefSlot& s = refs[index];
    s.obj = obj;
    s.kind = kind;
    s.freedBy = FreedBy::None;
    ++s.generation;
    if (kind == RefKind::Local) {
        Frame& f = t.top();
        s.frame = &f;
        s.thread = &t;
        s.pos = static_cast<uint32_t>(f.refs.size());
        f.refs.push_back(index);
        size_t live = f.refs.size();
        if (live > peakLocals) peakLocals = live;
        if (live > f.bound && !f.overflowReported) {
            f.overflowReported = true;
            violation(std::string(fn) + ": more than " + std::to_string(f.bound) +
                      " live local references in one frame (EnsureLocalCapacity or PushLocalFrame not used)");
        }
    } else {
        s.frame = nullptr;
        s.thread = nullptr;
        if (kind == RefKind::Global) ++globals;
    }
    return encode(index, s.generation, kind);
}

void Vm::Impl::deleteRef(ThreadEnv& t, jobject ref, RefKind kind, const char* fn) {
    if (!ref) return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!deref(t, ref, fn)) return;
    Decoded d = decode(ref);
    RefSlot& s = refs[d.slot];
    if (s.kind != kind) {
        violation(std::string(fn) + ": given a " + kindName(s.kind) + " reference");
        return;
    }
    if (kind == RefKind::Local) {
        Frame& f = *s.frame;
        uint32_t last = f.refs.back();
        f.refs[s.pos] = last;
        refs[last].pos = s.pos;
        f.refs.pop_back();
    } else if (kind == RefKind::Global) {
        --globals;
    }
    s.obj = nullptr;
    s.kind = RefKind::Free;
    s.freedBy = FreedBy::Delete;
    s.frame = nullptr;
    freeRefs.push_back(d.slot);
}

void Vm::Impl::pushFrame(ThreadEnv& t, size_t bound, bool byPushLocalFrame) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (t.depth == t.frames.size()) t.frames.push_back(std::make_unique<Frame>());
    Frame& f = *t.frames[t.depth++];
    f.refs.clear();
    f.bound = bound;
    f.overflowReported = false;
    f.byPushLocalFrame = byPushLocalFrame;
    f.held = 0;
}

void Vm::Impl::popFrame(ThreadEnv& t, const char* fn) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (t.depth <= 1) {
        violation(std::string(fn) + ": no frame to pop");
        return;
    }
    Frame& f = t.top();
    for (uint32_t index : f.refs) {
        RefSlot& s = refs[index];
        s.obj = nullptr;
        s.kind = RefKind::Free;
        s.freedBy = FreedBy::FramePop;
        s.frame = nullptr;
        freeRefs.push_back(index);
    }
    f.refs.clear();
    if (f.held) {
        for (auto it = held.begin(); it != held.end();) {
            if (it->second.frame != &f) {
                ++it;
                continue;
            }
            violation(std::string(fn) + ": " + heldName(it->second.kind) + " not released");
            if (it->second.kind == HeldKind::StringCritical || it->second.kind == HeldKind::ArrayCritical) --t.critical;
            it = held.erase(it);
        }
        f.held = 0;
    }
    --t.depth;
}

void Vm::Impl::hold(ThreadEnv& t, const void* key, Held h) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    h.frame = &t.top();
    ++h.frame->held;
    if (h.kind == HeldKind::StringCritical || h.kind == HeldKind::ArrayCritical) ++t.critical;
    held.emplace(key, std::move(h));
}

Held* Vm::Impl::findHeld(const void* key, HeldKind kind, Object* obj, const char* fn) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto it = held.find(key);
    if (it == held.end()) {
        violation(std::string(fn) + ": pointer not held (released twice, or not handed out by the VM)");
        return nullptr;
    }
    if (it->second.kind != kind) {
        violation(std::string(fn) + ": releases " + heldName(it->second.kind));
        return nullptr;
    }
    if (obj && it->second.obj != obj) {
        violation(std::string(fn) + ": pointer was handed out for another object");
        return nullptr;
    }
    if (!guardIntact(it->second)) violation(std::string(fn) + ": the buffer was written past its end");
    return &it->second;
}

namespace {

template <class T>
bool guardIntact(const std::vector<T>& buffer, size_t size) {
    for (size_t i = size; i < buffer.size(); ++i)
        if (buffer[i] != guardValue<T>()) return false;
    return buffer.size() == size + kGuardUnits;
}

}  // namespace

bool guardIntact(const Held& h) {
    switch (h.kind) {
    case HeldKind::StringChars:
    case HeldKind::StringCritical: return guardIntact(h.chars, h.size);
    case HeldKind::StringUtfChars: return guardIntact(h.utf, h.size);
    case HeldKind::LongElements:
    case HeldKind::ArrayCritical: return guardIntact(h.longs, h.size);
    }
    return true;
}

void Vm::Impl::release(ThreadEnv& t, const void* key) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto it = held.find(key);
    if (it == held.end()) return;
    --it->second.frame->held;
    if (it->second.kind == HeldKind::StringCritical || it->second.kind == HeldKind::ArrayCritical) --t.critical;
    held.erase(it);
}

}  // namespace host
