// nReadSymbolicLink: the substitute name stored in a symbolic link's
// reparse data, read from the link itself without following it.
#include "reparse_data.h"

#include "bridge/disk_file.h"
#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/scoped_handles.h"
#include "bridge/scoped_memory.h"
#include "natives_routines.h"

#include <windows.h>
#include <winioctl.h>

namespace vantrell {

namespace {

constexpr DWORD kOpenLinkItselfFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

const char* messageFor(ReparseDataStatus status) {
    switch (status) {
    case ReparseDataStatus::NotLinkOrReparsePoint: return "Not a link or reparse point";
    case ReparseDataStatus::NotSymbolicLink: return "Not a symbolic link";
    default: return "Invalid symbolic link offset/length";
    }
}

}  // namespace

LocalRef<jstring> readSymbolicLink(JNIEnv* env, Borrowed<jstring> pathString) {
    if (!pathString) return throwNullPointer(env, "path");
    JavaPath path(env, pathString);
    if (!requirePath(env, path)) return {};
    // No device or pipe holds a link: refused by its form, never opened.
    if (const DWORD refusal = deviceFormRefusal(path.system()))
        return throwSystemError(env, static_cast<std::int32_t>(refusal), nullptr);

    UniqueHandle link(
        CreateFileW(path.system(), FILE_READ_EA, kShareAll, nullptr, OPEN_EXISTING, kOpenLinkItselfFlags, nullptr));
    if (!link) return throwLastError(env, nullptr);
    HeapArray<unsigned char> buffer = allocateArray<unsigned char>(kReparseBufferBytes);
    if (!buffer) return throwOutOfMemory(env, "Cannot allocate reparse data buffer");
    DWORD returned = 0;
    const BOOL read = DeviceIoControl(link.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.get(),
                                      static_cast<DWORD>(kReparseBufferBytes), &returned, nullptr);
    link.reset();
    if (!read) return throwLastError(env, nullptr);
    // The system never reports more than the buffer holds; a count beyond it is not believed.
    const std::size_t bytes = returned < kReparseBufferBytes ? returned : kReparseBufferBytes;
    const SymbolicLinkName name = parseSymbolicLinkReparseData(buffer.get(), bytes);
    if (name.status != ReparseDataStatus::SymbolicLink) return throwIOException(env, messageFor(name.status));
    return LocalRef<jstring>(env, env->NewString(reinterpret_cast<const jchar*>(buffer.get() + name.byteOffset),
                                                 static_cast<jsize>(name.units)));
}

}  // namespace vantrell
