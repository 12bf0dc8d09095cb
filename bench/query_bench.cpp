// The single-file query, timed: nGetFileInfo with InfoFlags 0 and 0x78
// against GetFileAttributesExW alone on the same file, in this process.
// Usage: vantrell_bench_query [calls per sample, default 20000] [runs, default 5]
// Prints its measurements as JSON lines (bench_support.h).
#include "bench_support.h"

#include "app_classes.h"
#include "loader.h"
#include "vm.h"

#include <cstdlib>

// NOLINTNEXTLINE(bugprone-exception-escape): a set-up failure ends the run with the run-time's report of it
int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    host::Vm& vm = host::Vm::shared();
    host::registerAppClasses(vm);
    host::Library& dll = host::Library::shared();
    dll.native<natives::nInitStatic>()();
    auto query = dll.native<natives::nGetFileInfo>();

    const std::wstring folder = bench::scratchFolder(L"vantrell-bench-query");
    const std::wstring path = folder + L"\\queried.txt";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD put = 0;
    WriteFile(h, "12345", 5, &put, nullptr);
    CloseHandle(h);
    host::Object* pathString = vm.newString(jnicodec::toUtf16(path));
    host::Object* nameString = vm.newString(std::string("queried.txt"));

    vm.resetStats();
    bool right = query(pathString, nameString, 0) != nullptr;
    const double callsPlain = static_cast<double>(vm.jniCalls());
    vm.resetStats();
    right &= query(pathString, nameString, 0x78) != nullptr;
    const double callsExtended = static_cast<double>(vm.jniCalls());

    std::vector<double> raw, plain, extended;
    const int extendedCalls = std::max(1, calls / 20);  // each opens the file and reads its security
    for (int run = 0; run < runs && right; ++run) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        double t = bench::now();
        for (int i = 0; i < calls; ++i) right &= GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0;
        raw.push_back((bench::now() - t) / calls);
        t = bench::now();
        for (int i = 0; i < calls; ++i) right &= query(pathString, nameString, 0) != nullptr;
        plain.push_back((bench::now() - t) / calls);
        t = bench::now();
        for (int i = 0; i < extendedCalls; ++i) right &= query(pathString, nameString, 0x78) != nullptr;
        extended.push_back((bench::now() - t) / extendedCalls);
    }
    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
    if (!right || vm.pendingException() || !vm.violations().empty()) {
        std::fprintf(stderr, "wrong query (%s)\n",
                     vm.violations().empty() ? vm.pendingMessage().c_str() : vm.violations().front().c_str());
        return 1;
    }
    const double floor = bench::median(raw);
    char notes[96];
    std::snprintf(notes, sizeof notes, "%.0f JNI calls per query", callsPlain);
    bench::print(
        {"single query nGetFileInfo, flags 0", "us", bench::median(plain) * 1e6, floor * 1e6, "<= 1.3", notes});
    std::snprintf(notes, sizeof notes, "%.0f JNI calls; opens the file and reads its security", callsExtended);
    bench::print(
        {"single query nGetFileInfo, flags 0x78", "us", bench::median(extended) * 1e6, floor * 1e6, "", notes});
    return 0;
}
