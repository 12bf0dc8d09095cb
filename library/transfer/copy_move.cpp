#include "copy_move.h"

#include "bridge/disk_file.h"
#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "java_calls.h"

#include <initializer_list>

namespace vantrell {

namespace {

constexpr DWORD kVistaSymlinkFlag = 0x800;  // COPY_FILE_COPY_SYMLINK

// The destination's size, or false when its attributes cannot be read.
bool destinationSize(const wchar_t* path, jlong* size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
    *size = static_cast<jlong>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return true;
}

// The system call itself; with a context, the routine reports through it.
BOOL runSystemCall(CopyOperation operation, const wchar_t* source, const wchar_t* destination, DWORD flags,
                   CopyProgressContext* context) {
    LPPROGRESS_ROUTINE routine = context ? copyProgressRoutine : nullptr;
    if (operation == CopyOperation::Move) return MoveFileWithProgressW(source, destination, routine, context, flags);
    return CopyFileExW(source, destination, routine, context, nullptr, flags);
}

}  // namespace

bool isVistaOrLater() {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) && info.dwMajorVersion >= 6;
}

DWORD copyFlags(CopyOperation operation, bool failIfExists, bool vistaOrLater) {
    DWORD flags = 0;
    if (operation == CopyOperation::Copy)
        flags = failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0;
    else
        flags = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH | (failIfExists ? 0 : MOVEFILE_REPLACE_EXISTING);
    return vistaOrLater ? flags | kVistaSymlinkFlag : flags;
}

DWORD CALLBACK copyProgressRoutine(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER streamBytesTransferred,
                                   DWORD, DWORD callbackReason, HANDLE, HANDLE, LPVOID data) {
    CopyProgressContext& context = *static_cast<CopyProgressContext*>(data);
    if (callbackReason != CALLBACK_CHUNK_FINISHED) {
        ++context.streamCount;
        return PROGRESS_CONTINUE;
    }
    // Only the first stream (the file's main data) is reported.
    if (context.streamCount != 1) return PROGRESS_CONTINUE;

    const jlong increment = streamBytesTransferred.QuadPart - context.lastStreamBytes;
    context.lastStreamBytes = streamBytesTransferred.QuadPart;
    JNIEnv* env = context.env;
    const jboolean goOn = callBytesTransferred(env, context.monitor, increment);
    // A monitor that raised counts as one that said stop: nothing more may
    // be called in Java while its exception is pending.
    if (env->ExceptionCheck() || !goOn) {
        context.stopAnswered = true;
        return PROGRESS_STOP;
    }
    return PROGRESS_CONTINUE;
}

jlong copyOrMoveFile(JNIEnv* env, CopyOperation operation, Borrowed<jstring> source, Borrowed<jstring> destination,
                     bool failIfExists, Borrowed<jobject> monitor) {
    if (!source) return throwNullPointer(env, "source");
    if (!destination) return throwNullPointer(env, "destination");
    // Released in reverse: the destination's characters, then the source's.
    JavaPath sourcePath(env, source);
    if (!requirePath(env, sourcePath)) return 0;
    JavaPath destinationPath(env, destination);
    if (!requirePath(env, destinationPath)) return 0;

    const char* const failurePrefix = operation == CopyOperation::Move ? "MoveFile failed" : "CopyFile failed";
    // Neither end may be a device: a copy would read a console or a pipe or
    // a raw disk, or write one.
    for (const JavaPath* end : {&sourcePath, &destinationPath}) {
        if (const DWORD refusal = diskFileRefusal(end->system()))
            return throwSystemError(env, static_cast<std::int32_t>(refusal), failurePrefix);
    }

    const DWORD flags = copyFlags(operation, failIfExists, isVistaOrLater());

    jlong count = 0;
    bool stopAnswered = false;
    BOOL succeeded = FALSE;
    if (monitor) {
        CopyProgressContext context = {env, monitor, 0, 0, false};
        SetLastError(ERROR_SUCCESS);
        succeeded = runSystemCall(operation, sourcePath.system(), destinationPath.system(), flags, &context);
        count = context.lastStreamBytes;
        stopAnswered = context.stopAnswered;
    } else {
        succeeded = runSystemCall(operation, sourcePath.system(), destinationPath.system(), flags, nullptr);
    }

    if (!succeeded) {
        const DWORD code = GetLastError();
        // Stopped by the routine's answer: the monitor's own decision (or
        // exception). An abort that the routine never asked for is a failure.
        if (code != ERROR_REQUEST_ABORTED || !stopAnswered)
            throwSystemError(env, static_cast<std::int32_t>(code), failurePrefix);
        return count;
    }
    if (monitor && count > 0) return count;

    // Nothing was reported (no monitor, or the system never called the
    // routine, as for a move that was a rename): the destination tells.
    jlong size = 0;
    if (!destinationSize(destinationPath.system(), &size)) return count;
    if (monitor && operation == CopyOperation::Move) {
        // The operation is complete: the answer cannot stop anything, and an
        // exception the monitor raised stays pending for the caller. The
        // check is due even right before the return: a VM in checked mode
        // keeps the obligation across it and reports the next native's
        // first JNI call.
        callBytesTransferred(env, monitor, size);
        if (env->ExceptionCheck()) return size;
    }
    return size;
}

}  // namespace vantrell
