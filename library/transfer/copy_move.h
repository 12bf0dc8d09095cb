// Copying and moving one file with the system's copy engine, reporting the
// bytes of the file's main stream to an ISyncProgressMonitor as they go.
#pragma once

#include "bridge/scoped_jni.h"

#include <windows.h>
#include <jni.h>

namespace vantrell {

enum class CopyOperation { Copy, Move };

// One per monitored call; lives in the caller's frame for the duration of
// the system call, which hands its address to copyProgressRoutine.
struct CopyProgressContext {
    JNIEnv* env;
    Borrowed<jobject> monitor;
    jint streamCount;       // stream starts announced so far
    jlong lastStreamBytes;  // the first stream's bytes at the last report
    // The routine answered PROGRESS_STOP: the system's ERROR_REQUEST_ABORTED
    // is then the monitor's own stop, not a failure.
    bool stopAnswered;
};

// True when the system's major version is 6 or more; asked anew each time.
bool isVistaOrLater();

// The flags word for CopyFileExW (copy) or MoveFileWithProgressW (move).
DWORD copyFlags(CopyOperation operation, bool failIfExists, bool vistaOrLater);

DWORD CALLBACK copyProgressRoutine(LARGE_INTEGER totalFileSize, LARGE_INTEGER totalBytesTransferred,
                                   LARGE_INTEGER streamSize, LARGE_INTEGER streamBytesTransferred, DWORD streamNumber,
                                   DWORD callbackReason, HANDLE sourceFile, HANDLE destinationFile, LPVOID data);

// Paths, the system call and the result of both natives, once the caller
// has checked readiness: the bytes the operation carried (see
// copy_move.cpp).
jlong copyOrMoveFile(JNIEnv* env, CopyOperation operation, Borrowed<jstring> source, Borrowed<jstring> destination,
                     bool failIfExists, Borrowed<jobject> monitor);

}  // namespace vantrell
