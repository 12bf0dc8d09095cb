// Directory listing, timed: nListFileInfos, plain and extended, against a
// plain FindFirstFileW/FindNextFileW loop over the same folder in this
// process (the floor for the system call), with JNI calls per entry, the
// peak of live local references and the memory a listing takes.
// Usage: vantrell_bench_listing FOLDER ENTRIES [runs, default 5] [flags, default 0]
// FOLDER holds exactly ENTRIES files (scripts/bench.sh makes them from the
// Linux side: Wine creates files slowly). Prints its measurements as JSON
// lines (bench_support.h).
#include "bench_support.h"

#include "app_classes.h"
#include "loader.h"
#include "vm.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstdlib>
#include <cstring>

namespace {

// The floor: the system's find loop over the folder, touching each entry
// as the library does (name, attributes, times, size).
long rawListing(const std::wstring& pattern) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return -1;
    long entries = 0;
    unsigned long long checksum = 0;
    do {
        if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) continue;
        ++entries;
        checksum += data.dwFileAttributes + data.nFileSizeLow + data.ftLastWriteTime.dwLowDateTime + data.cFileName[0];
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return checksum == 0 ? -2 : entries;
}

// The floor of an owner and group request: the find loop plus, per entry,
// the open, security query and SID conversions the record needs.
long rawListingWithSecurity(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return -1;
    long entries = 0;
    do {
        if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) continue;
        ++entries;
        const std::wstring path = folder + L"\\" + data.cFileName;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        PSID owner = nullptr, group = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, &owner,
                            &group, nullptr, nullptr, &descriptor) == ERROR_SUCCESS) {
            LPWSTR text = nullptr;
            if (ConvertSidToStringSidW(owner, &text)) LocalFree(text);
            if (ConvertSidToStringSidW(group, &text)) LocalFree(text);
            LocalFree(descriptor);
        }
        CloseHandle(file);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a set-up failure ends the run with the run-time's report of it
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vantrell_bench_listing FOLDER ENTRIES [runs] [flags]\n");
        return 2;
    }
    const std::wstring folder = jnicodec::toWide(std::string(argv[1]));
    const int entries = std::atoi(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    const int flags = argc > 4 ? static_cast<int>(std::strtol(argv[4], nullptr, 0)) : 0;
    const bool extended = (flags & 0x78) != 0, security = (flags & 0x60) != 0;
    // Small folders are listed several times per sample, so that each sample takes some time.
    const int repeats = std::max(1, ((flags & 0x60) ? 10000 : 100000) / std::max(entries, 1));

    host::Vm& vm = host::Vm::shared();
    host::registerAppClasses(vm);
    host::Library& dll = host::Library::shared();
    dll.native<natives::nInitStatic>()();
    auto list = dll.native<natives::nListFileInfos>();

    const std::wstring pattern = folder + L"\\*";
    host::Object* patternString = vm.newString(jnicodec::toUtf16(pattern));
    rawListing(pattern);  // warm the system's caches

    // First listing in this process: its memory, JNI calls and local references.
    vm.resetStats();
    const bench::Memory before = bench::memory();
    host::Object* first = list(patternString, flags, nullptr, 256);
    const bench::Memory after = bench::memory();
    const double callsPerEntry = static_cast<double>(vm.jniCalls()) / entries;
    const size_t peakLocals = vm.peakLocalRefs();
    bool right = first && static_cast<int>(first->elements.size()) == entries && !vm.pendingException();

    std::vector<double> raw, native, rawSecurity;
    for (int run = 0; run < runs && right; ++run) {
        double t = bench::now();
        for (int i = 0; i < repeats; ++i) right &= rawListing(pattern) == entries;
        raw.push_back((bench::now() - t) / repeats / entries);
        if (security) {
            t = bench::now();
            for (int i = 0; i < repeats; ++i) right &= rawListingWithSecurity(folder) == entries;
            rawSecurity.push_back((bench::now() - t) / repeats / entries);
        }
        t = bench::now();
        for (int i = 0; i < repeats; ++i) {
            host::Object* result = list(patternString, flags, nullptr, 256);
            right &= result && static_cast<int>(result->elements.size()) == entries;
        }
        native.push_back((bench::now() - t) / repeats / entries);
    }
    if (!right || vm.pendingException() || !vm.violations().empty()) {
        std::fprintf(stderr, "wrong listing (%s)\n",
                     vm.violations().empty() ? vm.pendingMessage().c_str() : vm.violations().front().c_str());
        return 1;
    }

    const double rawMedian = bench::median(raw), nativeMedian = bench::median(native);
    char what[96];
    std::snprintf(what, sizeof what, "listing %s, %d entries",
                  extended ? (security ? "extended 0x78" : "extended 0x18 (times)") : "plain", entries);
    const std::string target = entries == 100000 ? (extended ? "<= 2" : "<= 1.25") : "";
    char notes[160];
    std::snprintf(notes, sizeof notes, "%.1f JNI calls/entry, peak %u live local refs", callsPerEntry,
                  static_cast<unsigned>(peakLocals));
    bench::print({what, "us/entry", nativeMedian * 1e6, rawMedian * 1e6, target, notes});
    if (security) {
        bench::print({std::string(what) + ", against find + open + security query", "us/entry", nativeMedian * 1e6,
                      bench::median(rawSecurity) * 1e6, "", "the system's own cost per entry is the floor"});
    }
    if (entries == 100000) {
        const double held = after.privateBytes - before.privateBytes;
        const double peak = std::max(after.peakBytes - before.peakBytes, held);
        std::snprintf(notes, sizeof notes, "%.0f bytes/entry held by the stand-in VM's objects after the call",
                      held / entries);
        bench::print({std::string("memory of one ") + what, "MiB", peak / 1048576.0, -1, "reported", notes});
    }
    return 0;
}
