// Guard rows of the link natives.
#include "guarded_calls.h"

namespace {

const GuardedCallRow readSymbolicLink{
    "nReadSymbolicLink", [](host::Library& dll, host::Vm& vm) {
        return dll.native<natives::nReadSymbolicLink>(vm)(vm.newString("C:\\windows")) == nullptr;
    }};

const GuardedCallRow createSymbolicLink{"nCreateSymbolicLink", [](host::Library& dll, host::Vm& vm) {
                                            dll.native<natives::nCreateSymbolicLink>(vm)(
                                                vm.newString("C:\\link"), vm.newString("C:\\windows"), true);
                                            return true;
                                        }};

}  // namespace
