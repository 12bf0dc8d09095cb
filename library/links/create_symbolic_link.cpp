// nCreateSymbolicLink: a symbolic link to a file or folder through the
// system's CreateSymbolicLinkW, which older systems lack (looked up at run
// time in the module that provides the library's CreateFileW).
#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/optional_function.h"
#include "natives_routines.h"

#include <windows.h>

namespace vantrell {

namespace {

using CreateSymbolicLinkProc = BOOLEAN(WINAPI*)(LPCWSTR symlinkFileName, LPCWSTR targetFileName, DWORD flags);

constexpr DWORD kSymbolicLinkFlagDirectory = 0x1;  // SYMBOLIC_LINK_FLAG_DIRECTORY

OptionalSystemFunction<CreateSymbolicLinkProc> createSymbolicLinkW(fileFunctionsModule, "CreateSymbolicLinkW");

}  // namespace

void createSymbolicLink(JNIEnv* env, Borrowed<jstring> linkString, Borrowed<jstring> targetString, jboolean directory) {
    const CreateSymbolicLinkProc create = createSymbolicLinkW.get();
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
    JavaPath target(env, targetString, JavaPath::Role::LinkTarget);
    if (!requirePath(env, target)) return;

    // The target is stored as the link's content: a relative one exactly as
    // given (the role leaves every relative target so).
    const DWORD flags = directory ? kSymbolicLinkFlagDirectory : 0;
    if (create(link.system(), target.system(), flags) == 0) throwLastError(env, nullptr);
}

}  // namespace vantrell
