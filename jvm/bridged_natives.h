// The natives the bridge carries, with the DLL's own C signatures:
//   X(class, method, result, (, parameters), (, arguments))
// `class` is the mangled class part of the export name after
// "Java_com_vantrell_internal_io_". The order is the wire's native index.
// Both sides check every row against natives.table (names, sizes and the
// types of the Java signature).
#pragma once

#define VANTRELL_BRIDGED_NATIVES(X) \
    X(BaseFileSystem, nInitStatic, void, (), ()) \
    X(BaseFileSystem, nGetFileInfo, jobject, (, jstring path, jstring name, jint infoFlags), \
      (, path, name, infoFlags)) \
    X(BaseFileSystem, nListFileInfos, jobjectArray, \
      (, jstring pattern, jint infoFlags, jobject monitor, jint batchSize), \
      (, pattern, infoFlags, monitor, batchSize)) \
    X(BaseFileSystem, nSetFileInfo, void, \
      (, jstring path, jint changeFlags, jlong modified, jlong accessed, jlong created, jint mode), \
      (, path, changeFlags, modified, accessed, created, mode)) \
    X(BaseFileSystem, nGetUser, jobject, (, jstring sid, jint unused), (, sid, unused)) \
    X(BaseFileSystem, nGetGroup, jobject, (, jstring sid, jint unused), (, sid, unused)) \
    X(BaseFileSystem, nReadSymbolicLink, jstring, (, jstring path), (, path)) \
    X(BaseFileSystem, nCreateSymbolicLink, void, (, jstring link, jstring target, jboolean directory), \
      (, link, target, directory)) \
    X(BaseFileSystem, nCompareByteByByte, jboolean, (, jstring file1, jstring file2, jobject monitor), \
      (, file1, file2, monitor)) \
    X(BaseFileSystem, nCopyFileCallback, jlong, \
      (, jstring source, jstring destination, jboolean failIfExists, jobject monitor), \
      (, source, destination, failIfExists, monitor)) \
    X(BaseFileSystem, nMoveFileCallback, jlong, \
      (, jstring source, jstring destination, jboolean failIfExists, jobject monitor), \
      (, source, destination, failIfExists, monitor)) \
    X(win32_FileSystem, nMoveToTrash, jboolean, (, jstring path), (, path)) \
    X(win32_FileSystem, nFindFirstChangeNotification, jlong, (, jstring path, jboolean watchSubtree, jint filter), \
      (, path, watchSubtree, filter)) \
    X(win32_FileSystem, nFindNextChangeNotification, jboolean, (, jlong handle), (, handle)) \
    X(win32_FileSystem, nFindCloseChangeNotification, jboolean, (, jlong handle), (, handle)) \
    X(win32_FileSystem, nWaitForMultipleObjects, jint, (, jlongArray handles, jboolean waitAll, jint timeout), \
      (, handles, waitAll, timeout)) \
    X(win32_FileSystem, nShellMenuAttach, jlong, \
      (, jlong window, jlong menu, jobjectArray paths, jboolean subclass, jint unused), \
      (, window, menu, paths, subclass, unused)) \
    X(win32_FileSystem, nShellMenuDestroy, void, (, jlong nativeObject), (, nativeObject)) \
    X(win32_FileSystem, nGetThumbnail, jlong, (, jstring path, jint width, jint height, jint unused), \
      (, path, width, height, unused))

#define VANTRELL_BRIDGE_UNPAREN(...) __VA_ARGS__

namespace jvmbridge {
enum class NativeId {
#define VANTRELL_BRIDGE_ID(cls, method, R, params, args) method,
    VANTRELL_BRIDGED_NATIVES(VANTRELL_BRIDGE_ID)
#undef VANTRELL_BRIDGE_ID
        Count
};
}  // namespace jvmbridge
