// The Explorer thumbnail of a file, through the shell's extractor.
#pragma once

#include <jni.h>

#include <windows.h>
#include <shlobj.h>

namespace vantrell {

// The bitmap (the caller's to delete), or null when the shell offers none;
// a file or folder that does not resolve leaves an exception pending.
HBITMAP extractThumbnail(JNIEnv* env, const wchar_t* fileName, SIZE size, const wchar_t* directory);

}  // namespace vantrell
