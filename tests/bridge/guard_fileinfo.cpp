// Guard rows of the file metadata natives: real, usable arguments.
#include "guarded_calls.h"

#include "app_classes.h"

namespace {

using host::Library;
using host::Object;
using host::Vm;

const GuardedCallRow getFileInfo{"nGetFileInfo", [](Library& dll, Vm& vm) {
                                     return dll.native<natives::nGetFileInfo>()(
                                                vm.newString("C:\\windows"), vm.newString("windows"), 0x78) == nullptr;
                                 }};

const GuardedCallRow listFileInfos{"nListFileInfos", [](Library& dll, Vm& vm) {
                                       Object* monitor = host::newProgressMonitor(vm, [] { return false; });
                                       return dll.native<natives::nListFileInfos>()(vm.newString("C:\\windows\\*"),
                                                                                    0x78, monitor, 1) == nullptr;
                                   }};

const GuardedCallRow setFileInfo{"nSetFileInfo", [](Library& dll, Vm& vm) {
                                     dll.native<natives::nSetFileInfo>()(vm.newString("C:\\no-such-file"), 0x1f, 0, 0,
                                                                         0, 0x1ff0000);
                                     return true;
                                 }};

const GuardedCallRow getUser{"nGetUser", [](Library& dll, Vm& vm) {
                                 return dll.native<natives::nGetUser>()(vm.newString("S-1-1-0"), 0) == nullptr;
                             }};

const GuardedCallRow getGroup{"nGetGroup", [](Library& dll, Vm& vm) {
                                  return dll.native<natives::nGetGroup>()(vm.newString("S-1-1-0"), 0) == nullptr;
                              }};

}  // namespace
