#include "compare.h"

#include "bridge/disk_file.h"
#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/scoped_handles.h"
#include "bridge/scoped_memory.h"
#include "java_calls.h"

#include <cstring>

namespace vantrell {

namespace {

constexpr std::size_t kChunkBytes = 0x10000;

// A file opened for reading in step with the other one: an existing disk
// file, read only, others may read it meanwhile but not write it. A device
// or a pipe does not count as opened (empty): nothing is read from it.
UniqueHandle openForReading(const wchar_t* path) {
    if (deviceFormRefusal(path)) return UniqueHandle();
    UniqueHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file && deviceHandleRefusal(file.get())) file.reset();
    return file;
}

// A chunk into `buffer`; `ended` when it is the file's last. A disk file's
// read fills the buffer as far as the file allows: a short chunk is the
// file's end, a failed read an error, raised as IOException `errorMessage`.
bool readChunk(JNIEnv* env, HANDLE file, unsigned char* buffer, std::size_t* count, bool* ended,
               const char* errorMessage) {
    DWORD read = 0;
    const BOOL ok = ReadFile(file, buffer, static_cast<DWORD>(kChunkBytes), &read, nullptr);
    *count = read;
    if (!ok) return throwIOException(env, errorMessage);
    *ended = read != kChunkBytes;
    return true;
}

}  // namespace

jboolean compareByteByByte(JNIEnv* env, Borrowed<jstring> file1, Borrowed<jstring> file2, Borrowed<jobject> monitor) {
    if (!file1) return throwNullPointer(env, "file1");
    if (!file2) return throwNullPointer(env, "file2");
    // Declaration order gives the release order: files (file 2's first),
    // then characters (file2's first).
    JavaPath path1(env, file1);
    if (!requirePath(env, path1, "Invalid path 1")) return JNI_FALSE;
    JavaPath path2(env, file2);
    if (!requirePath(env, path2, "Invalid path 2")) return JNI_FALSE;

    const UniqueHandle reader1 = openForReading(path1.system());
    if (!reader1) return throwIOException(env, "Cannot open file 1");
    const UniqueHandle reader2 = openForReading(path2.system());
    if (!reader2) return throwIOException(env, "Cannot open file 2");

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
        if (!readChunk(env, reader1.get(), buffer1, &count1, &ended1, "Error reading file 1")) return JNI_FALSE;
        if (!readChunk(env, reader2.get(), buffer2, &count2, &ended2, "Error reading file 2")) return JNI_FALSE;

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
