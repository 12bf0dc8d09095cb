// demo (and the tool without arguments): a small sample tree of its own,
// listed, copied with progress and compared.
#include "commands.h"
#include "console.h"
#include "text.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace tool {

namespace {

bool writeSample(const std::wstring& path, size_t bytes, unsigned seed) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<unsigned char> block(1 << 16);
    bool ok = true;
    // A Ctrl-C stops the writing of a large sample at once.
    for (size_t done = 0; ok && done < bytes && !cancelRequested(); done += block.size()) {
        for (auto& b : block) b = static_cast<unsigned char>((seed = seed * 1664525u + 1013904223u) >> 24);
        const DWORD n = static_cast<DWORD>(std::min(block.size(), bytes - done));
        DWORD put = 0;
        ok = WriteFile(h, block.data(), n, &put, nullptr) && put == n;
    }
    CloseHandle(h);
    return ok;
}

bool writeText(const std::wstring& path, const std::string& text) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size();
    CloseHandle(h);
    return ok;
}

// What the demonstration makes in its folder, files before the folders
// that hold them: only these are ever removed.
const wchar_t* const kSampleFiles[] = {L"readme.txt",          L"hidden.txt", L"read-only.txt",
                                       L"photos\\holiday.raw", L"big.bin",    L"copy.bin"};
const wchar_t* const kSampleFolders[] = {L"photos"};

// A folder of its own, made here (never one that was there before): the
// name carries the process id, the time and a counter, and CreateDirectoryW
// fails when the name is taken.
std::wstring makeSampleRoot() {
    wchar_t temp[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, temp)) return {};
    const unsigned long long stamp = GetTickCount64();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::wstring root = std::wstring(temp) + L"vantrell-sample-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(stamp) + L"-" + std::to_wstring(attempt);
        if (CreateDirectoryW(root.c_str(), nullptr)) return root;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

// Removes what the demonstration made; true when the folder itself is gone
// (it stays when anything else is in it).
bool removeSample(const std::wstring& root) {
    for (const wchar_t* name : kSampleFiles) {
        const std::wstring file = root + L"\\" + name;
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file.c_str());
    }
    for (const wchar_t* name : kSampleFolders) RemoveDirectoryW((root + L"\\" + name).c_str());
    return RemoveDirectoryW(root.c_str()) != 0;
}

// The sample tree: a few small files with different attributes, a folder,
// and a file large enough for the progress bars to be seen.
bool makeTree(const std::wstring& root, size_t bigBytes) {
    bool ok = writeText(root + L"\\readme.txt", "A sample tree made by vantrell.exe.\r\n") &&
              writeText(root + L"\\hidden.txt", "hidden\r\n") && writeText(root + L"\\read-only.txt", "fixed\r\n") &&
              CreateDirectoryW((root + L"\\photos").c_str(), nullptr) &&
              writeSample(root + L"\\photos\\holiday.raw", 4096, 7) && writeSample(root + L"\\big.bin", bigBytes, 1);
    ok = ok && SetFileAttributesW((root + L"\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE) &&
         SetFileAttributesW((root + L"\\read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    return ok;
}

// The folder as Windows names it, and under Wine also as Linux does.
std::string bothNames(const std::wstring& folder) {
    using Convert = char*(CDECL*)(const WCHAR*);
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = convert ? convert(folder.c_str()) : nullptr;
    const std::string onLinux = unix ? std::string(unix) : std::string();
    if (unix) HeapFree(GetProcessHeap(), 0, unix);
    return utf8(folder) + (onLinux.empty() ? "" : " (" + onLinux + " on Linux)");
}

int step(Session& s, const Command& c, const std::vector<std::wstring>& args) {
    if (!s.json) {
        std::string line = "\n$ vantrell " + std::string(c.name);
        for (const auto& arg : args) line += " " + utf8(arg);
        write(Stream::Out, line + "\n");
    }
    Args a(args);
    return c.run(s, a);
}

int runDemo(Session& s, Args& a) {
    const bool keep = a.flag(L"--keep");
    const long long megabytes = a.number(L"--size", 0, 65536).value_or(64);
    if (const std::string e = a.check({}); !e.empty()) return s.usage(e);
    const std::wstring root = makeSampleRoot();
    if (root.empty()) return s.unavailable("cannot make a sample folder in the temporary folder");
    if (!makeTree(root, static_cast<size_t>(megabytes) << 20) && !cancelRequested()) {
        removeSample(root);
        return s.unavailable("cannot make the sample tree in " + utf8(root));
    }
    if (!s.json) write(Stream::Out, "vantrell.exe demonstration on a sample tree in " + bothNames(root) + "\n");
    int code = kOk;
    bool stepped = false;
    // After Ctrl-C no further step runs (the one under way says how far it got).
    auto run = [&](const Command& c, const std::vector<std::wstring>& args) {
        if (cancelRequested()) return;
        stepped = true;
        const int result = step(s, c, args);
        if (code == kOk) code = result;
    };
    run(kLs, {root, L"--ex"});
    run(kStat, {root + L"\\read-only.txt", L"--ex"});
    run(kCp, {root + L"\\big.bin", root + L"\\copy.bin"});
    run(kCmp, {root + L"\\big.bin", root + L"\\copy.bin"});
    // Meant to differ: its answer is not the demonstration's outcome.
    if (!cancelRequested()) step(s, kCmp, {root + L"\\big.bin", root + L"\\photos\\holiday.raw"});
    if (cancelRequested()) {
        if (!s.interruptReported)
            write(Stream::Err, stepped ? "stopped with Ctrl-C: the demonstration's later steps were not run\n"
                                       : "stopped with Ctrl-C before the demonstration's first step\n");
        s.interruptReported = true;
        code = kCancelled;
    }
    if (keep)
        s.note("the sample tree stays in " + bothNames(root));
    else if (!removeSample(root))
        s.note("the sample folder " + bothNames(root) + " holds more than the demonstration made: it stays");
    return code;
}

}  // namespace

const Command kDemo{"demo", "demo [--size MiB] [--keep]", "the demonstration (also the tool without arguments)",
                    "Makes a sample tree in the temporary folder, lists it (ls --ex), shows one record\n"
                    "(stat --ex), copies a file of --size MiB (default 64) with progress (cp), compares the\n"
                    "copy (cmp) and two different files, and removes what it made (unless --keep). The\n"
                    "folder is a new one of its own each time.",
                    runDemo};

}  // namespace tool
