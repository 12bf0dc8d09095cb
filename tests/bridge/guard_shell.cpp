#include "guarded_calls.h"

namespace {

jlong asLong(const void* p) { return static_cast<jlong>(reinterpret_cast<intptr_t>(p)); }

host::Object* onePath(host::Vm& vm) {
    return vm.newObjectArray(vm.findClass("java/lang/String"), {vm.newString(std::string("C:\\windows\\win.ini"))});
}

const GuardedCallRow attachRow{"nShellMenuAttach", [](host::Library& dll, host::Vm& vm) {
                                   return dll.native<natives::nShellMenuAttach>()(asLong(GetDesktopWindow()), 0,
                                                                                  onePath(vm), true, 0) == 0;
                               }};

const GuardedCallRow destroyRow{"nShellMenuDestroy", [](host::Library& dll, host::Vm&) {
                                    // 0: were the guard missing, "nativeObject" would be raised instead.
                                    dll.native<natives::nShellMenuDestroy>()(0);
                                    return true;
                                }};

const GuardedCallRow thumbnailRow{"nGetThumbnail", [](host::Library& dll, host::Vm& vm) {
                                      return dll.native<natives::nGetThumbnail>()(
                                                 vm.newString(std::string("C:\\windows\\win.ini")), 96, 96, 0) == 0;
                                  }};

}  // namespace
