// nWaitForMultipleObjects: waits on the handles of a Java long[] and
// returns the system's wait result unchanged.
#include "bridge/errors.h"
#include "bridge/handle_long.h"
#include "bridge/scoped_jni.h"
#include "bridge/scoped_memory.h"
#include "natives_routines.h"

#include <windows.h>

namespace vantrell {

jint waitForMultipleObjects(JNIEnv* env, Borrowed<jlongArray> array, jboolean waitAll, jint timeout) {
    if (!array) return throwNullPointer(env, "handles").returning(-1);
    // Inline for the counts the system accepts, on the heap for larger
    // ones, which the system then refuses itself.
    InlineOrHeapArray<HANDLE, MAXIMUM_WAIT_OBJECTS> room;
    HANDLE* handles = nullptr;
    DWORD count = 0;
    {
        // The elements are given back before the wait, which may last without limit.
        LongArrayElements elements(env, array);
        if (!elements) return throwIllegalArgument(env, "Invalid handles array").returning(-1);
        const jsize length = env->GetArrayLength(array.get());
        handles = room.allocate(static_cast<std::size_t>(length));
        if (!handles) return throwOutOfMemory(env, "Cannot allocate handle array").returning(-1);
        for (jsize i = 0; i < length; ++i) handles[i] = longToHandle<HANDLE>(elements.data()[i]);
        count = static_cast<DWORD>(length);
    }
    const DWORD result = WaitForMultipleObjects(count, handles, waitAll ? TRUE : FALSE, static_cast<DWORD>(timeout));
    if (result == WAIT_FAILED) throwLastError(env, nullptr);
    return static_cast<jint>(result);
}

}  // namespace vantrell
