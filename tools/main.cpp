// vantrell.exe: loads vantrell.dll as the JVM does, through the stand-in VM,
// and shows that it answers.
#include "app_classes.h"
#include "loader.h"
#include "vm.h"

#include <cstdio>

int wmain(int, wchar_t**) {
    try {
        host::Vm& vm = host::Vm::shared();
        host::Library& dll = host::Library::shared();
        std::printf("vantrell.dll loaded (%s)\n", sizeof(void*) == 4 ? "32-bit" : "64-bit");
        int resolved = 0;
        for (const host::NativeEntry& e : host::nativesTable()) {
            bool found = dll.findNative(e) != nullptr;
            resolved += found;
            std::printf("  %-40s %s\n", (std::string(e.method)).c_str(), found ? "resolves" : "MISSING");
        }
        dll.native<void()>("nInitStatic")();
        if (vm.pendingException()) {
            std::printf("%s: %s\n", vm.pendingClassName().c_str(), vm.pendingMessage().c_str());
            return 1;
        }
        std::printf("nInitStatic: ready; %d of %zu natives resolve\n", resolved, host::nativesTable().size());
        return resolved == static_cast<int>(host::nativesTable().size()) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrell: %s\n", e.what());
        return 2;
    }
}
