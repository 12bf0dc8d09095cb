#include "compare.h"

#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/scoped_memory.h"
#include "java_calls.h"

#include <cstdio>
#include <cstring>

namespace vantrell {

namespace {

constexpr std::size_t kChunkBytes = 0x10000;

class ReadStream {
public:
    explicit ReadStream(const wchar_t* path) : file_(_wfopen(path, L"rb")) {}
    ~ReadStream() {
        if (file_) std::fclose(file_);
    }
    ReadStream(const ReadStream&) = delete;
    ReadStream& operator=(const ReadStream&) = delete;
    explicit operator bool() const { return file_ != nullptr; }
    FILE* get() const { return file_; }

private:
    FILE* file_;
};

enum class ChunkRead { Full, Last, Error };

// A short read is the file's end when the stream says so, else an error.
ChunkRead readChunk(FILE* file, unsigned char* buffer, std::size_t* count) {
    *count = std::fread(buffer, 1, kChunkBytes, file);
    if (*count == kChunkBytes) return ChunkRead::Full;
    return std::feof(file) ? ChunkRead::Last : ChunkRead::Error;
}

}  // namespace

jboolean compareByteByByte(JNIEnv* env, jstring file1, jstring file2, jobject monitor) {
    if (!file1) {
        throwNullPointer(env, "file1");
        return JNI_FALSE;
    }
    if (!file2) {
        throwNullPointer(env, "file2");
        return JNI_FALSE;
    }
    // Declaration order gives the release order: streams (file 2's first),
    // then characters (file2's first).
    JavaPath path1(env, file1);
    if (!requirePath(env, path1, "Invalid path 1")) return JNI_FALSE;
    JavaPath path2(env, file2);
    if (!requirePath(env, path2, "Invalid path 2")) return JNI_FALSE;

    ReadStream stream1(path1.c_str());
    if (!stream1) {
        throwIOException(env, "Cannot open file 1");
        return JNI_FALSE;
    }
    ReadStream stream2(path2.c_str());
    if (!stream2) {
        throwIOException(env, "Cannot open file 2");
        return JNI_FALSE;
    }

    // From the heap, not the stack: a Java thread may have been made with
    // a stack too small for 128 KiB, and overflowing it ends the process.
    HeapArray<unsigned char> buffers = allocateArray<unsigned char>(2 * kChunkBytes);
    if (!buffers) {
        throwOutOfMemory(env, "Cannot allocate comparison buffers");
        return JNI_FALSE;
    }
    unsigned char* const buffer1 = buffers.get();
    unsigned char* const buffer2 = buffers.get() + kChunkBytes;
    bool ended1 = false;
    bool ended2 = false;
    while (!ended1 && !ended2) {
        std::size_t count1 = 0;
        std::size_t count2 = 0;
        const ChunkRead read1 = readChunk(stream1.get(), buffer1, &count1);
        if (read1 == ChunkRead::Error) {
            throwIOException(env, "Error reading file 1");
            return JNI_FALSE;
        }
        ended1 = read1 == ChunkRead::Last;
        const ChunkRead read2 = readChunk(stream2.get(), buffer2, &count2);
        if (read2 == ChunkRead::Error) {
            throwIOException(env, "Error reading file 2");
            return JNI_FALSE;
        }
        ended2 = read2 == ChunkRead::Last;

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
