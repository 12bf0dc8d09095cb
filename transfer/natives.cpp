// The exported natives of content operations.
#include "bridge/jni_support.h"
#include "bridge/native_export.h"
#include "transfer/compare.h"
#include "transfer/copy_move.h"
#include "transfer/recycle_bin.h"

using vantrell::CopyOperation;

VANTRELL_NATIVE jlong JNICALL Java_com_vantrell_internal_io_BaseFileSystem_nCopyFileCallback(
    JNIEnv* env, jclass, jstring source, jstring destination, jboolean failIfExists, jobject monitor) {
    if (!vantrell::requireReady(env)) return 0;
    return vantrell::copyOrMoveFile(env, CopyOperation::Copy, source, destination, failIfExists != JNI_FALSE, monitor);
}

VANTRELL_NATIVE jlong JNICALL Java_com_vantrell_internal_io_BaseFileSystem_nMoveFileCallback(
    JNIEnv* env, jclass, jstring source, jstring destination, jboolean failIfExists, jobject monitor) {
    if (!vantrell::requireReady(env)) return 0;
    return vantrell::copyOrMoveFile(env, CopyOperation::Move, source, destination, failIfExists != JNI_FALSE, monitor);
}

VANTRELL_NATIVE jboolean JNICALL Java_com_vantrell_internal_io_BaseFileSystem_nCompareByteByByte(JNIEnv* env, jclass,
                                                                                                 jstring file1,
                                                                                                 jstring file2,
                                                                                                 jobject monitor) {
    if (!vantrell::requireReady(env)) return JNI_FALSE;
    return vantrell::compareByteByByte(env, file1, file2, monitor);
}

// No readiness guard: works whether or not start-up ran.
VANTRELL_NATIVE jboolean JNICALL Java_com_vantrell_internal_io_win32_FileSystem_nMoveToTrash(JNIEnv* env, jclass,
                                                                                             jstring path) {
    return vantrell::moveToTrash(env, path);
}
