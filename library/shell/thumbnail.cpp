#include "thumbnail.h"
#include "thumbnail_path.h"

#include "bridge/errors.h"
#include "bridge/handle_long.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/path_form.h"
#include "bridge/scoped_handles.h"
#include "bridge/scoped_memory.h"
#include "natives_routines.h"

#include <cstring>
#include <cwchar>

namespace vantrell {

HBITMAP extractThumbnail(JNIEnv* env, const wchar_t* fileName, SIZE size, const wchar_t* directory) {
    // Released in reverse: extractor, file list, folder, directory list, desktop.
    UniqueComRef<IShellFolder> desktop;
    if (!requireSucceeded(env, SHGetDesktopFolder(desktop.put()), "GetDesktopFolder failed:")) return nullptr;
    // The shell takes the names as LPWSTR and only reads them.
    // NOLINTBEGIN(cppcoreguidelines-pro-type-const-cast)
    const LPWSTR directoryName = const_cast<LPWSTR>(directory);
    const LPWSTR itemName = const_cast<LPWSTR>(fileName);
    // NOLINTEND(cppcoreguidelines-pro-type-const-cast)
    UniqueCoTaskMem<ITEMIDLIST> directoryIds;
    const HRESULT directoryParsed =
        desktop->ParseDisplayName(nullptr, nullptr, directoryName, nullptr, directoryIds.put(), nullptr);
    if (!requireSucceeded(env, directoryParsed, "Resolve of directory failed:")) return nullptr;
    UniqueComRef<IShellFolder> folder;
    const HRESULT bound = desktop->BindToObject(directoryIds.get(), nullptr, IID_IShellFolder, folder.putVoid());
    if (!requireSucceeded(env, bound, "BindToObject failed:")) return nullptr;
    UniqueCoTaskMem<ITEMIDLIST> fileIds;
    const HRESULT fileParsed = folder->ParseDisplayName(nullptr, nullptr, itemName, nullptr, fileIds.put(), nullptr);
    if (!requireSucceeded(env, fileParsed, "Resolve file failed:")) return nullptr;
    // From here on a file without a thumbnail is no failure.
    UniqueComRef<IExtractImage> extractor;
    LPCITEMIDLIST item = fileIds.get();
    if (FAILED(folder->GetUIObjectOf(nullptr, 1, &item, IID_IExtractImage, nullptr, extractor.putVoid())))
        return nullptr;
    wchar_t location[MAX_PATH];
    DWORD flags = IEIFLAG_ORIGSIZE | IEIFLAG_QUALITY;
    if (FAILED(extractor->GetLocation(location, MAX_PATH, nullptr, &size, 32, &flags))) return nullptr;
    HBITMAP bitmap = nullptr;
    if (FAILED(extractor->Extract(&bitmap))) return nullptr;
    return bitmap;
}

jlong getThumbnail(JNIEnv* env, Borrowed<jstring> path, jint width, jint height) {
    if (!path) return throwNullPointer(env, "Null path");
    // A zero-terminated copy (a zero inside is refused): the file name is
    // its tail.
    JavaPath full(env, path);
    if (!requirePath(env, full, "Invalid input path", "Invalid path")) return 0;
    // A name that the ordinary Win32 form rewrites (a trailing dot or
    // space, a reserved device name) resolves to another file or a device
    // in the shell, which takes no literal or device-namespace form.
    // Split where the caller wrote a backslash (C:/dir/photo.jpg is refused as before).
    if (!splitThumbnailPath(full.c_str(), full.length()).usable) return throwIllegalArgument(env, "Invalid path");
    const ShellForm shell = buildShellForm(full.c_str(), full.length());
    if (shell.refused) return throwIllegalArgument(env, "Invalid path");
    if (!shell.path) return throwOutOfMemory(env, "Cannot allocate native paths array");
    const wchar_t* text = shell.path.get();
    const ThumbnailPathSplit split = splitThumbnailPath(text, std::wcslen(text));
    if (!split.usable) return throwIllegalArgument(env, "Invalid path");
    const std::size_t d = split.folderUnits;
    HeapArray<wchar_t> directory = allocateArray<wchar_t>(d + 1);
    if (!directory) return throwOutOfMemory(env, "Cannot allocate native paths array");
    std::memcpy(directory.get(), text, d * sizeof(wchar_t));
    directory[d] = L'\0';
    const SIZE size = {width, height};
    return handleToLong(extractThumbnail(env, text + split.nameOffset, size, directory.get()));
}

}  // namespace vantrell
