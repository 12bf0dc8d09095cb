#include "link_stand_in.h"

#include <windows.h>

#include <cstring>

namespace testing_support {

namespace {

std::vector<LinkRequest> requested;
bool refuseExisting = false;
decltype(&GetProcAddress) systemGetProcAddress = nullptr;

DWORD WINAPI standInCreateSymbolicLinkW(LPCWSTR link, LPCWSTR target, DWORD) {
    requested.push_back({link, target});
    if (refuseExisting && GetFileAttributesW(link) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    return 1;
}

FARPROC WINAPI standInGetProcAddress(HMODULE module, LPCSTR name) {
    if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) != 0 && std::strcmp(name, "CreateSymbolicLinkW") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&standInCreateSymbolicLinkW));
    return systemGetProcAddress(module, name);
}

}  // namespace

LinkStandIn::LinkStandIn(host::Library& dll, ExistingLink existing)
    : lookUp_(dll.replaceImport("kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&standInGetProcAddress))) {
    systemGetProcAddress = lookUp_.original<decltype(&GetProcAddress)>();
    refuseExisting = existing == ExistingLink::Refused;
    requested.clear();
}

LinkStandIn::~LinkStandIn() { requested.clear(); }

const std::vector<LinkRequest>& LinkStandIn::requests() { return requested; }

void LinkStandIn::clear() { requested.clear(); }

}  // namespace testing_support
