// nCreateSymbolicLink: a symbolic link to a file or folder through the
// system's CreateSymbolicLinkW, which is looked up once at run time in the
// module that provides the library's CreateFileW.
#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "natives_routines.h"

#include <windows.h>

#include <atomic>

namespace vantrell {

namespace {

using CreateSymbolicLinkProc = BOOLEAN(WINAPI*)(LPCWSTR symlinkFileName, LPCWSTR targetFileName, DWORD flags);

constexpr DWORD kSymbolicLinkFlagDirectory = 0x1;  // SYMBOLIC_LINK_FLAG_DIRECTORY

// Written once by the first call; a race between two first calls only
// repeats the same look-up. The address is stored before the mark.
std::atomic<CreateSymbolicLinkProc> createSymbolicLinkProc{nullptr};
std::atomic<bool> createSymbolicLinkLookedUp{false};

CreateSymbolicLinkProc lookUpCreateSymbolicLink() {
    if (!createSymbolicLinkLookedUp.load(std::memory_order_acquire)) {
        HMODULE module = nullptr;
        const auto createFile = reinterpret_cast<LPCWSTR>(&CreateFileW);
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               createFile, &module)) {
            createSymbolicLinkProc.store(reinterpret_cast<CreateSymbolicLinkProc>(
                                             reinterpret_cast<void*>(GetProcAddress(module, "CreateSymbolicLinkW"))),
                                         std::memory_order_relaxed);
        }
        createSymbolicLinkLookedUp.store(true, std::memory_order_release);
    }
    return createSymbolicLinkProc.load(std::memory_order_relaxed);
}

}  // namespace

void createSymbolicLink(JNIEnv* env, jstring linkString, jstring targetString, jboolean directory) {
    const CreateSymbolicLinkProc create = lookUpCreateSymbolicLink();
    if (!create) {
        throwUnsupportedOperation(env, "CreateSymbolicLink not supported");
        return;
    }
    if (!linkString) {
        throwNullPointer(env, "path to link");
        return;
    }
    if (!targetString) {
        throwNullPointer(env, "path to target");
        return;
    }
    JavaPath link(env, linkString);
    if (!requirePath(env, link)) return;
    JavaPath target(env, targetString);
    if (!requirePath(env, target)) return;

    // The target is stored as the link's content: a relative one exactly as
    // given (system() leaves every relative path so).
    const DWORD flags = directory ? kSymbolicLinkFlagDirectory : 0;
    if (create(link.system(), target.system(), flags) == 0) throwLastError(env, nullptr);
}

}  // namespace vantrell
