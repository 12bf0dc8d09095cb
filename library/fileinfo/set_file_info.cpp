// nSetFileInfo: times, attributes and read-only state written back.
#include "file_mode.h"

#include "bridge/disk_file.h"
#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/scoped_handles.h"
#include "natives_routines.h"

namespace vantrell {

namespace {

// A time whose bit is clear goes to the system as a null pointer: left alone.
const FILETIME* timeIfAsked(jint changeFlags, jint bit, jlong javaTime, FILETIME& slot) {
    if (!(changeFlags & bit)) return nullptr;
    slot = javaTimeToFileTime(javaTime);
    return &slot;
}

void setTimes(JNIEnv* env, const wchar_t* path, jint changeFlags, jlong modified, jlong accessed, jlong created) {
    UniqueHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        throwLastError(env, nullptr);
        return;
    }
    FILETIME creation, lastAccess, lastWrite;
    if (!SetFileTime(file.get(), timeIfAsked(changeFlags, kChangeCreationTime, created, creation),
                     timeIfAsked(changeFlags, kChangeAccessTime, accessed, lastAccess),
                     timeIfAsked(changeFlags, kChangeModifiedTime, modified, lastWrite)))
        throwLastError(env, nullptr);
}

void setAttributes(JNIEnv* env, const wchar_t* path, jint changeFlags, jint fileMode) {
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        throwLastError(env, nullptr);
        return;
    }
    if (!SetFileAttributesW(path, applyFileMode(attributes, changeFlags, fileMode))) throwLastError(env, nullptr);
}

}  // namespace

void setFileInfo(JNIEnv* env, Borrowed<jstring> pathArg, jint changeFlags, jlong modified, jlong accessed,
                 jlong created, jint fileMode) {
    JavaPath path(env, pathArg);
    if (!requirePath(env, path, "Invalid input path")) return;
    // A device or a pipe has no times or attributes to set: by its form, so
    // that nothing opens it (a pipe's server would see a client).
    if (const DWORD refusal = deviceFormRefusal(path.system())) {
        throwSystemError(env, static_cast<std::int32_t>(refusal), nullptr);
        return;
    }
    if (changeFlags & kChangeTimes) setTimes(env, path.system(), changeFlags, modified, accessed, created);
    // Nothing is rolled back: times already set stay set whatever follows.
    if ((changeFlags & (kChangePermissions | kChangeAttributes)) && !env->ExceptionCheck())
        setAttributes(env, path.system(), changeFlags, fileMode);
}

}  // namespace vantrell
