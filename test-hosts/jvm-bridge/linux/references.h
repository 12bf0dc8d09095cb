// The references and method ids the DLL holds, as the small numbers that
// cross the wire (see protocol.h). Global references and method ids are
// process-wide; local references belong to the Java thread, in frames that
// end with the native call (or PopLocalFrame) that opened them.
#pragma once

#include <jni.h>

#include <cstdint>
#include <vector>

namespace jvmbridge {

class LocalRefs {
public:
    std::uint32_t add(jobject ref);  // 0 for null
    // The reference of `id`; false when it is no live local of this thread.
    bool get(std::uint32_t id, jobject& ref) const;
    bool take(std::uint32_t id, jobject& ref);
    void pushFrame() { marks_.push_back(slots_.size()); }
    // Forgets the frame's ids; false when there is no frame to pop.
    bool popFrame();
    std::size_t frames() const { return marks_.size(); }
    std::size_t live() const;

private:
    std::vector<jobject> slots_;
    std::vector<std::size_t> marks_;
};

namespace globals {
std::uint32_t add(jobject ref);
bool get(std::uint32_t id, jobject& ref);
bool take(std::uint32_t id, jobject& ref);
}  // namespace globals

namespace methods {
std::uint32_t idOf(jmethodID method);  // 0 for null
bool get(std::uint32_t id, jmethodID& method);
}  // namespace methods

}  // namespace jvmbridge
