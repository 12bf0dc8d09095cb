// nGetUser, nGetGroup: the account name behind a security identifier.

#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/scoped_jni.h"
#include "bridge/scoped_memory.h"
#include "java_calls.h"
#include "natives_routines.h"

#include <sddl.h>

#include <cwchar>

namespace vantrell {

namespace {

UniqueGlobalMem<wchar_t> allocateNameBuffer(DWORD units) {
    return UniqueGlobalMem<wchar_t>(static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED, SIZE_T(units) * sizeof(wchar_t))));
}

}  // namespace

// A Principal of the very `sidArg` object and the account's bare name (the
// domain is dropped), or null with an exception pending.
LocalRef<jobject> lookupPrincipal(JNIEnv* env, Borrowed<jstring> sidArg) {
    UniqueLocalMem<BYTE> sid;
    {
        JavaPath sidText(env, sidArg, JavaPath::Role::Text);
        if (!requirePath(env, sidText, "Invalid input path")) return {};
        if (!ConvertStringSidToSidW(sidText.c_str(), reinterpret_cast<PSID*>(sid.put())))
            return throwLastError(env, nullptr);
    }
    DWORD nameUnits = 0;
    DWORD domainUnits = 0;
    SID_NAME_USE use = SidTypeUnknown;
    LookupAccountSidW(nullptr, sid.get(), nullptr, &nameUnits, nullptr, &domainUnits, &use);
    if (nameUnits == 0 || domainUnits == 0) return throwLastError(env, nullptr);
    UniqueGlobalMem<wchar_t> name = allocateNameBuffer(nameUnits);
    UniqueGlobalMem<wchar_t> domain = name ? allocateNameBuffer(domainUnits) : UniqueGlobalMem<wchar_t>();
    if (!name || !domain) return throwOutOfMemory(env, "Cannot allocate memory for principal");
    DWORD nameSize = nameUnits;
    DWORD domainSize = domainUnits;
    if (!LookupAccountSidW(nullptr, sid.get(), name.get(), &nameSize, domain.get(), &domainSize, &use))
        return throwLastError(env, nullptr);
    LocalRef<jstring> accountName(env, env->NewString(reinterpret_cast<const jchar*>(name.get()),
                                                      static_cast<jsize>(wcsnlen(name.get(), nameUnits))));
    if (!accountName) return {};
    return newPrincipal(env, sidArg, accountName);
}

LocalRef<jobject> getUser(JNIEnv* env, Borrowed<jstring> sid) { return lookupPrincipal(env, sid); }

LocalRef<jobject> getGroup(JNIEnv* env, Borrowed<jstring> sid) { return lookupPrincipal(env, sid); }

}  // namespace vantrell
