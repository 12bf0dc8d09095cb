// nGetFileInfo: the record of one file or folder.
#include "file_info_record.h"

#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/native_export.h"

namespace vantrell {

namespace {

jobject getFileInfo(JNIEnv* env, jstring path, jstring name, jint infoFlags) {
    JavaPath fullPath(env, path);
    if (!requirePath(env, fullPath, "Invalid input path")) return nullptr;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(fullPath.c_str(), GetFileExInfoStandard, &data)) return throwLastError(env, nullptr);
    return makeFileInfo(env, fullPath.c_str(), name, EntryAttributes::from(data), infoFlags).release();
}

}  // namespace

}  // namespace vantrell

VANTRELL_NATIVE jobject JNICALL Java_com_vantrell_internal_io_BaseFileSystem_nGetFileInfo(JNIEnv* env, jclass,
                                                                                          jstring path, jstring name,
                                                                                          jint infoFlags) {
    if (!vantrell::requireReady(env)) return nullptr;
    return vantrell::getFileInfo(env, path, name, infoFlags);
}
