// nGetFileInfo: the record of one file or folder.
#include "file_info_record.h"

#include "bridge/disk_file.h"
#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "natives_routines.h"

namespace vantrell {

LocalRef<jobject> getFileInfo(JNIEnv* env, Borrowed<jstring> path, Borrowed<jstring> name, jint infoFlags) {
    JavaPath fullPath(env, path);
    if (!requirePath(env, fullPath, "Invalid input path")) return {};
    // By its form only: a plain query opens no file.
    if (const DWORD refusal = deviceFormRefusal(fullPath.system()))
        return throwSystemError(env, static_cast<std::int32_t>(refusal), nullptr);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(fullPath.system(), GetFileExInfoStandard, &data)) return throwLastError(env, nullptr);
    return makeFileInfo(env, fullPath.system(), name, EntryAttributes::from(data), infoFlags);
}

}  // namespace vantrell
