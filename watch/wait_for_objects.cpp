// nWaitForMultipleObjects: waits on the handles of a Java long[] and
// returns the system's wait result unchanged.
#include "bridge/errors.h"
#include "bridge/handle_long.h"
#include "bridge/scoped_jni.h"
#include "bridge/scoped_memory.h"
#include "natives_routines.h"

#include <windows.h>

namespace vantrell {

namespace {

// The handles of a wait: inline for the counts the system accepts, on the
// heap for larger ones, which the system then refuses itself.
class WaitHandles {
public:
    WaitHandles() = default;
    WaitHandles(const WaitHandles&) = delete;
    WaitHandles& operator=(const WaitHandles&) = delete;
    ~WaitHandles() = default;
    bool assign(const jlong* elements, std::size_t count) {
        HANDLE* handles = inline_;
        if (count > MAXIMUM_WAIT_OBJECTS) {
            heap_ = allocateArray<HANDLE>(count);
            if (!heap_) return false;
            handles = heap_.get();
        }
        for (std::size_t i = 0; i < count; ++i) handles[i] = longToHandle<HANDLE>(elements[i]);
        handles_ = handles;
        count_ = count;
        return true;
    }
    const HANDLE* data() const { return handles_; }
    DWORD count() const { return static_cast<DWORD>(count_); }

private:
    HANDLE inline_[MAXIMUM_WAIT_OBJECTS] = {};
    HeapArray<HANDLE> heap_;
    const HANDLE* handles_ = inline_;
    std::size_t count_ = 0;
};

}  // namespace

jint waitForMultipleObjects(JNIEnv* env, jlongArray array, jboolean waitAll, jint timeout) {
    if (!array) {
        throwNullPointer(env, "handles");
        return -1;
    }
    WaitHandles handles;
    {
        // The elements are given back before the wait, which may last without limit.
        LongArrayElements elements(env, array);
        if (!elements) {
            throwIllegalArgument(env, "Invalid handles array");
            return -1;
        }
        const jsize length = env->GetArrayLength(array);
        if (!handles.assign(elements.data(), static_cast<std::size_t>(length))) {
            throwOutOfMemory(env, "Cannot allocate handle array");
            return -1;
        }
    }
    const DWORD result =
        WaitForMultipleObjects(handles.count(), handles.data(), waitAll ? TRUE : FALSE, static_cast<DWORD>(timeout));
    if (result == WAIT_FAILED) throwLastError(env, nullptr);
    return static_cast<jint>(result);
}

}  // namespace vantrell
