// The natives of com.vantrell.internal.io.SuiteNatives (java/src/test) that
// put the tests' stand-ins into the import table of the vantrell.dll the JVM
// loaded, where Wine lacks a behaviour: the copy engine (Wine's never calls
// the progress routine), and the shell's folders handing out a context menu
// that answers the menu messages and a thumbnail extractor (Wine's menu
// answers neither message; Wine has no extractor).
#include "copy_engine_stand_in.h"
#include "java_support.h"
#include "shell_stand_ins.h"

#include <windows.h>
#include <jni.h>

#include <exception>
#include <memory>
#include <string>

using suite::raise;

namespace {

struct CopyEngineInPlace {
    explicit CopyEngineInPlace(const std::wstring& path) : dll(path), standIn(dll) {}
    host::Library dll;
    transfer_test::CopyEngineStandIn standIn;
};

// One context menu of level 3, for the next attach, and an extractor.
struct ShellInPlace {
    // The bitmaps extracted belong to whoever called nGetThumbnail.
    explicit ShellInPlace(const std::wstring& path) : dll(path), menu(3), standIn(dll, prepared()) {}
    shell_test::ShellScript& prepared() {
        script.menus.push_back(&menu);
        script.extractor = &extractor;
        return script;
    }
    host::Library dll;
    shell_test::ShellScript script;
    shell_test::StandInContextMenu menu;
    shell_test::StandInExtractor extractor;
    shell_test::ShellStandIn standIn;
};

std::unique_ptr<CopyEngineInPlace> copyEngineInPlace;
std::unique_ptr<ShellInPlace> shellInPlace;

std::wstring loadedLibraryPath() {
    HMODULE loaded = GetModuleHandleW(L"vantrell.dll");
    if (!loaded) return std::wstring();
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(loaded, path, static_cast<DWORD>(sizeof path / sizeof path[0]));
    return std::wstring(path, n);
}

// Puts the stand-ins of T in place (once) or takes them out again.
template <class T>
void use(JNIEnv* env, std::unique_ptr<T>& inPlace, jboolean on) {
    if (!on) {
        inPlace.reset();
        return;
    }
    if (inPlace) return;
    const std::wstring path = loadedLibraryPath();
    if (path.empty()) return raise(env, "java/lang/IllegalStateException", "vantrell.dll is not loaded");
    try {
        inPlace = std::make_unique<T>(path);
    } catch (const std::exception& e) {
        raise(env, "java/lang/IllegalStateException", e.what());
    }
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantrell_internal_io_SuiteNatives_nUseStandInCopyEngine(JNIEnv* env, jclass,
                                                                                        jboolean on) {
    use(env, copyEngineInPlace, on);
    transfer_test::copyEngine().recordCalls = false;
}

JNIEXPORT void JNICALL Java_com_vantrell_internal_io_SuiteNatives_nUseStandInShell(JNIEnv* env, jclass, jboolean on) {
    use(env, shellInPlace, on);
}

// What the stand-in context menu and extractor received: HandleMenuMsg,
// HandleMenuMsg2 and InvokeCommand calls, bitmaps extracted.
JNIEXPORT jintArray JNICALL Java_com_vantrell_internal_io_SuiteNatives_nStandInShellCalls(JNIEnv* env, jclass) {
    if (!shellInPlace) {
        raise(env, "java/lang/IllegalStateException", "the shell's stand-ins are not in place");
        return nullptr;
    }
    const jint calls[] = {
        static_cast<jint>(shellInPlace->menu.handled.size()),
        static_cast<jint>(shellInPlace->menu.handled2.size()),
        static_cast<jint>(shellInPlace->menu.invoked.size()),
        static_cast<jint>(shellInPlace->extractor.bitmaps.size()),
    };
    jintArray array = env->NewIntArray(4);
    if (array) env->SetIntArrayRegion(array, 0, 4, calls);
    return array;
}

}  // extern "C"
