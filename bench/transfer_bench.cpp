// Content operations, timed:
// - nCompareByteByByte on two identical files against a plain loop of the
//   same reads (64 KiB of each file in turn through C library streams) and
//   memcmp, in this process;
// - nCopyFileCallback with a monitor against the same copy without one,
//   both through the stand-in copy engine (copy_engine_stand_in.h), which
//   calls the progress routine per 64 KiB chunk as the system's does.
// Usage: vantrell_bench_transfer [compare MiB, default 256] [copy MiB, default 64] [runs, default 15]
// Prints its measurements as JSON lines (bench_support.h).
#include "app_classes.h"
#include "bench_support.h"
#include "copy_engine_stand_in.h"
#include "loader.h"
#include "vm.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::median;
using bench::now;
using jnicodec::toUtf8;

bool writeFile(const std::wstring& path, unsigned long long bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<unsigned char> block(1 << 20);
    unsigned x = 12345;
    for (auto& b : block) b = static_cast<unsigned char>((x = x * 1664525u + 1013904223u) >> 24);
    bool ok = true;
    for (unsigned long long done = 0; ok && done < bytes; done += block.size()) {
        block[0] = static_cast<unsigned char>(done >> 20);  // no two blocks alike
        DWORD put = 0;
        ok = WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &put, nullptr) && put == block.size();
    }
    CloseHandle(h);
    return ok;
}

// The reference: the same reads and comparisons, with nothing else.
bool plainCompare(const std::wstring& a, const std::wstring& b) {
    static unsigned char buffer1[0x10000], buffer2[0x10000];
    FILE* f1 = _wfopen(a.c_str(), L"rb");
    FILE* f2 = _wfopen(b.c_str(), L"rb");
    bool same = f1 && f2;
    while (same) {
        const size_t n1 = std::fread(buffer1, 1, sizeof buffer1, f1);
        const size_t n2 = std::fread(buffer2, 1, sizeof buffer2, f2);
        same = n1 == n2 && std::memcmp(buffer1, buffer2, n1) == 0;
        if (n1 < sizeof buffer1) break;
    }
    if (f2) std::fclose(f2);
    if (f1) std::fclose(f1);
    return same;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a set-up failure ends the run with the run-time's report of it
int main(int argc, char** argv) {
    const unsigned long long compareMiB = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    const unsigned long long copyMiB = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 64;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;

    host::Vm& vm = host::Vm::shared();
    host::registerAppClasses(vm);
    host::Library& dll = host::Library::shared();
    dll.native<natives::nInitStatic>()();
    if (vm.pendingException()) {
        std::fprintf(stderr, "nInitStatic failed: %s\n", vm.pendingMessage().c_str());
        return 1;
    }

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vantrell-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring a = folder + L"\\a", b = folder + L"\\b", copySource = folder + L"\\source",
                       copyTarget = folder + L"\\target";
    // Identical files: the same writer twice.
    if (!writeFile(a, compareMiB << 20) || !writeFile(b, compareMiB << 20) || !writeFile(copySource, copyMiB << 20)) {
        std::fprintf(stderr, "cannot write the files in %s\n", toUtf8(folder).c_str());
        return 1;
    }

    auto compare = dll.native<natives::nCompareByteByByte>();
    auto copy = dll.native<natives::nCopyFileCallback>();
    host::Object* pathA = vm.newString(toUtf8(a));
    host::Object* pathB = vm.newString(toUtf8(b));
    host::Object* source = vm.newString(toUtf8(copySource));
    host::Object* target = vm.newString(toUtf8(copyTarget));
    host::Object* progress = host::newProgressMonitor(vm, [] { return false; });
    unsigned long long reported = 0;
    host::Object* sync = host::newSyncProgressMonitor(vm, [&reported](jlong n) {
        reported += static_cast<unsigned long long>(n);
        return true;
    });

    plainCompare(a, b);  // warm the file cache
    std::vector<double> plain, native, nativeMonitored;
    bool allSame = true;
    for (int i = 0; i < runs; ++i) {
        double t = now();
        allSame &= plainCompare(a, b);
        plain.push_back(now() - t);
        t = now();
        allSame &= compare(pathA, pathB, nullptr) == JNI_TRUE;
        native.push_back(now() - t);
        t = now();
        allSame &= compare(pathA, pathB, progress) == JNI_TRUE;
        nativeMonitored.push_back(now() - t);
    }

    std::vector<double> unmonitored, monitored;
    bool copiesRight = true;
    {
        transfer_test::CopyEngineStandIn standIn(dll);
        transfer_test::copyEngine().recordCalls = false;
        for (int i = 0; i < runs; ++i) {
            DeleteFileW(copyTarget.c_str());
            double t = now();
            copiesRight &= copy(source, target, false, nullptr) == static_cast<jlong>(copyMiB << 20);
            unmonitored.push_back(now() - t);
            DeleteFileW(copyTarget.c_str());
            reported = 0;
            t = now();
            copiesRight &= copy(source, target, false, sync) == static_cast<jlong>(copyMiB << 20);
            monitored.push_back(now() - t);
            copiesRight &= reported == copyMiB << 20;
        }
    }
    DeleteFileW(copyTarget.c_str());
    DeleteFileW(copySource.c_str());
    DeleteFileW(a.c_str());
    DeleteFileW(b.c_str());
    RemoveDirectoryW(folder.c_str());

    if (!allSame || !copiesRight || vm.pendingException() || !vm.violations().empty()) {
        std::fprintf(stderr, "wrong results (same %d, copies %d, violations %u)\n", allSame, copiesRight,
                     static_cast<unsigned>(vm.violations().size()));
        return 1;
    }
    const double compareMB = 2.0 * static_cast<double>(compareMiB);  // both files are read
    const std::string files = "two identical " + std::to_string(compareMiB) + " MiB files";
    const char* chunks = "read side by side in 64 KiB chunks";
    bench::print({"comparison, " + files + ", without monitor", "MiB/s", compareMB / median(native),
                  compareMB / median(plain), "", chunks});
    bench::print({"comparison, " + files + ", with monitor", "MiB/s", compareMB / median(nativeMonitored),
                  compareMB / median(plain), ">= 0.95 (throughput)", chunks});
    bench::print({"copy of " + std::to_string(copyMiB) + " MiB, monitor against none (stand-in copy engine)", "s",
                  median(monitored), median(unmonitored), "<= 1.05 (time)",
                  "one report per 64 KiB chunk, " + std::to_string(copyMiB * 16) + " reports"});
    return 0;
}
