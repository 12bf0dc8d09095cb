#include "jni_support.h"
#include "native_export.h"

VANTRELL_NATIVE void JNICALL Java_com_vantrell_internal_io_BaseFileSystem_nInitStatic(JNIEnv* env, jclass) {
    vantrell::initialise(env);
}
