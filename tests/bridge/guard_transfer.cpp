// Guard rows of the content operations (the recycle bin has no guard).
#include "guarded_calls.h"

#include "app_classes.h"

namespace {

host::Object* path(host::Vm& vm, const char* p) { return vm.newString(std::string(p)); }

const GuardedCallRow compareRow{"nCompareByteByByte", [](host::Library& dll, host::Vm& vm) {
                                    auto compare = dll.native<natives::nCompareByteByByte>();
                                    host::Object* monitor = host::newProgressMonitor(vm, [] { return false; });
                                    return compare(path(vm, "C:\\windows\\win.ini"), path(vm, "C:\\windows\\win.ini"),
                                                   monitor) == JNI_FALSE;
                                }};

const GuardedCallRow copyRow{"nCopyFileCallback", [](host::Library& dll, host::Vm& vm) {
                                 host::Object* monitor = host::newSyncProgressMonitor(vm, [](jlong) { return true; });
                                 return dll.native<natives::nCopyFileCallback>()(
                                            path(vm, "C:\\windows\\win.ini"),
                                            path(vm, "C:\\windows\\temp\\guarded-copy.ini"), false, monitor) == 0;
                             }};

const GuardedCallRow moveRow{"nMoveFileCallback", [](host::Library& dll, host::Vm& vm) {
                                 host::Object* monitor = host::newSyncProgressMonitor(vm, [](jlong) { return true; });
                                 return dll.native<natives::nMoveFileCallback>()(
                                            path(vm, "C:\\windows\\win.ini"),
                                            path(vm, "C:\\windows\\temp\\guarded-move.ini"), false, monitor) == 0;
                             }};

}  // namespace
