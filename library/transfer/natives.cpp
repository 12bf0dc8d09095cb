// The routines of the copy and move natives: one engine, two operations.
#include "natives_routines.h"
#include "transfer/copy_move.h"

namespace vantrell {

jlong copyFileCallback(JNIEnv* env, Borrowed<jstring> source, Borrowed<jstring> destination, jboolean failIfExists,
                       Borrowed<jobject> monitor) {
    return copyOrMoveFile(env, CopyOperation::Copy, source, destination, failIfExists != JNI_FALSE, monitor);
}

jlong moveFileCallback(JNIEnv* env, Borrowed<jstring> source, Borrowed<jstring> destination, jboolean failIfExists,
                       Borrowed<jobject> monitor) {
    return copyOrMoveFile(env, CopyOperation::Move, source, destination, failIfExists != JNI_FALSE, monitor);
}

}  // namespace vantrell
