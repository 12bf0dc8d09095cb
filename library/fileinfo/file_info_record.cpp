#include "file_info_record.h"

#include "file_mode.h"

#include "bridge/disk_file.h"
#include "bridge/errors.h"
#include "bridge/jni_support.h"
#include "bridge/path_form.h"
#include "bridge/scoped_handles.h"
#include "bridge/scoped_jni.h"
#include "bridge/scoped_memory.h"
#include "java_calls.h"

#include <aclapi.h>
#include <sddl.h>

#include <cwchar>

namespace vantrell {

namespace {

jlong entrySize(const EntryAttributes& entry) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    return static_cast<jlong>((static_cast<std::uint64_t>(entry.sizeHigh) << 32) | entry.sizeLow);
}

// Owner and group SIDs of a file as Java strings, best effort: a file that
// cannot be opened for reading (a folder among them) or queried leaves both
// empty, and so does a path of a device or pipe, which is never opened. A
// listing's full path is in the caller's form. False only when a string
// could not be made; the VM's exception is then pending.
bool readOwnerAndGroup(JNIEnv* env, const wchar_t* fullPath, LocalRef<jstring>& owner, LocalRef<jstring>& group) {
    const std::size_t length = std::wcslen(fullPath);
    HeapArray<wchar_t> literal;
    if (needsLiteralForm(fullPath, length)) {
        literal = buildLiteralForm(fullPath, length);
        if (!literal) return true;
        fullPath = literal.get();
    }
    if (deviceFormRefusal(fullPath)) return true;
    UniqueHandle file(
        CreateFileW(fullPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return true;
    PSID ownerSid = nullptr;
    PSID groupSid = nullptr;
    UniqueLocalMem<BYTE> descriptor;
    if (GetSecurityInfo(file.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, &ownerSid,
                        &groupSid, nullptr, nullptr,
                        reinterpret_cast<PSECURITY_DESCRIPTOR*>(descriptor.put())) != ERROR_SUCCESS)
        return true;
    owner = sidToJavaString(env, ownerSid);
    if (!owner && env->ExceptionCheck()) return false;
    group = sidToJavaString(env, groupSid);
    return group || !env->ExceptionCheck();
}

}  // namespace

EntryAttributes EntryAttributes::from(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    return {data.dwFileAttributes, data.ftCreationTime, data.ftLastAccessTime,
            data.ftLastWriteTime,  data.nFileSizeHigh,  data.nFileSizeLow};
}

EntryAttributes EntryAttributes::from(const WIN32_FIND_DATAW& data) {
    return {data.dwFileAttributes, data.ftCreationTime, data.ftLastAccessTime,
            data.ftLastWriteTime,  data.nFileSizeHigh,  data.nFileSizeLow};
}

LocalRef<jstring> sidToJavaString(JNIEnv* env, PSID sid) {
    UniqueLocalMem<wchar_t> text;
    if (!sid || !ConvertSidToStringSidW(sid, text.put())) return LocalRef<jstring>(env);
    return LocalRef<jstring>(
        env, env->NewString(reinterpret_cast<const jchar*>(text.get()), static_cast<jsize>(std::wcslen(text.get()))));
}

LocalRef<jobject> makeFileInfo(JNIEnv* env, const wchar_t* fullPath, Borrowed<jstring> name,
                               const EntryAttributes& entry, jint infoFlags) {
    const bool extended = (infoFlags & kInfoExtended) != 0;
    const jlong size = entrySize(entry);
    const jlong modified = fileTimeToJavaTime(entry.lastWriteTime);
    if (extended && !fullPath) return throwIllegalArgument(env, "Full path not specified on extended attributes");
    const jint mode = fileModeFromAttributes(entry.attributes);
    if (!extended) return newFileInfo(env, name, mode, size, modified);

    const jlong accessed = (infoFlags & kInfoAccessTime) ? fileTimeToJavaTime(entry.lastAccessTime) : 0;
    const jlong created = (infoFlags & kInfoCreationTime) ? fileTimeToJavaTime(entry.creationTime) : 0;
    LocalRef<jstring> owner(env);
    LocalRef<jstring> group(env);
    if ((infoFlags & (kInfoOwner | kInfoGroup)) && !readOwnerAndGroup(env, fullPath, owner, group)) return {};
    return newFileInfoEx(env, name, mode, size, modified, accessed, created, owner, group);
}

}  // namespace vantrell
