#include "compare.h"

#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/scoped_handles.h"
#include "bridge/scoped_memory.h"
#include "java_calls.h"

#include <cstdio>
#include <cstring>

namespace vantrell {

namespace {

constexpr std::size_t kChunkBytes = 0x10000;

// A chunk into `buffer`; `ended` when it is the file's last. A short read
// is the file's end when the stream says so, else an error, raised as
// IOException `errorMessage`.
bool readChunk(JNIEnv* env, FILE* file, unsigned char* buffer, std::size_t* count, bool* ended,
               const char* errorMessage) {
    *count = std::fread(buffer, 1, kChunkBytes, file);
    *ended = *count != kChunkBytes;
    if (*ended && !std::feof(file)) return throwIOException(env, errorMessage);
    return true;
}

}  // namespace

jboolean compareByteByByte(JNIEnv* env, jstring file1, jstring file2, jobject monitor) {
    if (!file1) return throwNullPointer(env, "file1");
    if (!file2) return throwNullPointer(env, "file2");
    // Declaration order gives the release order: streams (file 2's first),
    // then characters (file2's first).
    JavaPath path1(env, file1);
    if (!requirePath(env, path1, "Invalid path 1")) return JNI_FALSE;
    JavaPath path2(env, file2);
    if (!requirePath(env, path2, "Invalid path 2")) return JNI_FALSE;

    UniqueStream stream1(_wfopen(path1.c_str(), L"rb"));
    if (!stream1) return throwIOException(env, "Cannot open file 1");
    UniqueStream stream2(_wfopen(path2.c_str(), L"rb"));
    if (!stream2) return throwIOException(env, "Cannot open file 2");

    // From the heap, not the stack: a Java thread may have been made with
    // a stack too small for 128 KiB, and overflowing it ends the process.
    HeapArray<unsigned char> buffers = allocateArray<unsigned char>(2 * kChunkBytes);
    if (!buffers) return throwOutOfMemory(env, "Cannot allocate comparison buffers");
    unsigned char* const buffer1 = buffers.get();
    unsigned char* const buffer2 = buffers.get() + kChunkBytes;
    bool ended1 = false;
    bool ended2 = false;
    while (!ended1 && !ended2) {
        std::size_t count1 = 0;
        std::size_t count2 = 0;
        if (!readChunk(env, stream1.get(), buffer1, &count1, &ended1, "Error reading file 1")) return JNI_FALSE;
        if (!readChunk(env, stream2.get(), buffer2, &count2, &ended2, "Error reading file 2")) return JNI_FALSE;

        // The shorter file ended in this pass.
        if (count1 != count2) return JNI_FALSE;
        const bool differ = count1 != 0 && std::memcmp(buffer1, buffer2, count1) != 0;

        if (monitor) {
            const jboolean canceled = callIsCanceled(env, monitor);
            // A monitor that raised ends the comparison with its exception.
            if (env->ExceptionCheck() || canceled) return JNI_FALSE;
        }
        if (differ) return JNI_FALSE;
    }
    return JNI_TRUE;
}

}  // namespace vantrell
