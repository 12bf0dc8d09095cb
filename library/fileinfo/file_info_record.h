// The Java record of one file or folder (FileInfo or FileInfoEx) and the
// attribute data it is built from.
#pragma once

#include "bridge/scoped_jni.h"

#include <windows.h>
#include <jni.h>

namespace vantrell {

// What both the attribute query and the find functions report of an entry.
struct EntryAttributes {
    DWORD attributes;
    FILETIME creationTime;
    FILETIME lastAccessTime;
    FILETIME lastWriteTime;
    DWORD sizeHigh;
    DWORD sizeLow;

    static EntryAttributes from(const WIN32_FILE_ATTRIBUTE_DATA& data);
    static EntryAttributes from(const WIN32_FIND_DATAW& data);
};

// The entry's record, or empty with an exception pending. `fullPath`
// (zero-terminated, may be null) is read only for owner and group; an
// extended request without it is refused.
LocalRef<jobject> makeFileInfo(JNIEnv* env, const wchar_t* fullPath, Borrowed<jstring> name,
                               const EntryAttributes& entry, jint infoFlags);

// A Java string of the SID's standard string form; empty when the system
// cannot convert it (nothing raised) or when the string cannot be made (the
// VM's exception pending).
LocalRef<jstring> sidToJavaString(JNIEnv* env, PSID sid);

}  // namespace vantrell
