#include "recycle_bin.h"

#include "bridge/path_form.h"
#include "bridge/scoped_jni.h"
#include "bridge/scoped_memory.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace vantrell {

namespace {

// FOF_NO_UI plus FOF_ALLOWUNDO. Without FOF_WANTNUKEWARNING an item the
// shell cannot put into the recycle bin is deleted for good, unasked.
constexpr FILEOP_FLAGS kTrashFlags =
    FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
static_assert(kTrashFlags == 0x654, "the recycle bin's flags");

// The shell takes names of fewer than MAX_PATH characters (a longer one is
// answered with DE_PATHTOODEEP, and some shells overrun their buffers on
// it), and its list form ends a name at a zero character: a path with one
// inside would name further items. It also expands wildcards, so that `*`
// or `?` (which no file name holds) would recycle, or delete for good,
// every match. The shell reads names in the ordinary form only, which
// rewrites some (victim. would recycle victim), and takes neither the
// literal form nor a device's, nor a relative path for what it names
// here: such names are refused, never another file recycled. A name ends before a trailing separator, which some
// shells (Wine's) answer with success and recycle nothing. None of these
// reaches the shell.
bool fitsShellList(const wchar_t* chars, std::size_t length) {
    if (length == 0 || length >= MAX_PATH || chars[length - 1] == L'\\' || chars[length - 1] == L'/') return false;
    if (!isShellForm(chars, length)) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (chars[i] == L'\0' || chars[i] == L'*' || chars[i] == L'?') return false;
    }
    return !ordinaryFormRewrites(chars, length);
}

// The shell's list form of one name: its characters, then two NULs; empty
// when the name cannot be given to the shell.
HeapArray<wchar_t> singleNameList(JNIEnv* env, Borrowed<jstring> path) {
    StringChars chars(env, path);
    if (!chars) return HeapArray<wchar_t>();
    const std::size_t length = chars.length();
    if (!fitsShellList(chars.data(), length)) return HeapArray<wchar_t>();
    HeapArray<wchar_t> list = allocateArray<wchar_t>(length + 2);
    if (!list) return list;
    std::memcpy(list.get(), chars.data(), length * sizeof(wchar_t));
    list[length] = L'\0';
    list[length + 1] = L'\0';
    return list;
}

}  // namespace

jboolean moveToTrash(JNIEnv* env, Borrowed<jstring> path) {
    if (!path) return JNI_FALSE;
    // The characters are released before the shell runs.
    HeapArray<wchar_t> list = singleNameList(env, path);
    if (!list) return JNI_FALSE;

    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.get();
    operation.pTo = nullptr;
    operation.fFlags = kTrashFlags;
    return SHFileOperationW(&operation) == 0 ? JNI_TRUE : JNI_FALSE;
}

}  // namespace vantrell
