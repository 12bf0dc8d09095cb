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
    for (size_t done = 0; ok && done < bytes; done += block.size()) {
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

void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

// The sample tree: a few small files with different attributes, a folder,
// and a file large enough for the progress bars to be seen.
bool makeTree(const std::wstring& root, size_t bigBytes) {
    if (!CreateDirectoryW(root.c_str(), nullptr)) return false;
    bool ok = writeText(root + L"\\readme.txt", "A sample tree made by vantrell.exe.\r\n") &&
              writeText(root + L"\\hidden.txt", "hidden\r\n") && writeText(root + L"\\read-only.txt", "fixed\r\n") &&
              CreateDirectoryW((root + L"\\photos").c_str(), nullptr) &&
              writeSample(root + L"\\photos\\holiday.raw", 4096, 7) && writeSample(root + L"\\big.bin", bigBytes, 1);
    ok = ok && SetFileAttributesW((root + L"\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE) &&
         SetFileAttributesW((root + L"\\read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    return ok;
}

int step(Session& s, const Command& c, std::vector<std::wstring> args) {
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
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"vantrell-sample-" + std::to_wstring(GetCurrentProcessId());
    if (!makeTree(root, static_cast<size_t>(megabytes) << 20)) {
        removeTree(root);
        return s.unavailable("cannot make the sample tree in " + utf8(root));
    }
    if (!s.json) write(Stream::Out, "vantrell.exe demonstration on a sample tree in " + utf8(root) + "\n");
    int code = kOk;
    auto run = [&](const Command& c, std::vector<std::wstring> args) {
        const int result = step(s, c, std::move(args));
        if (code == kOk) code = result;
    };
    run(kLs, {root, L"--ex"});
    run(kStat, {root + L"\\read-only.txt", L"--ex"});
    run(kCp, {root + L"\\big.bin", root + L"\\copy.bin"});
    run(kCmp, {root + L"\\big.bin", root + L"\\copy.bin"});
    // Meant to differ: its answer is not the demonstration's outcome.
    step(s, kCmp, {root + L"\\big.bin", root + L"\\photos\\holiday.raw"});
    if (keep)
        write(Stream::Err, "the sample tree stays in " + utf8(root) + "\n");
    else
        removeTree(root);
    return code;
}

}  // namespace

const Command kDemo{"demo", "demo [--size MiB] [--keep]", "the demonstration (also the tool without arguments)",
                    "Makes a sample tree in the temporary folder, lists it (ls --ex), shows one record\n"
                    "(stat --ex), copies a file of --size MiB (default 64) with progress (cp), compares the\n"
                    "copy (cmp) and two different files, and removes the tree (unless --keep).",
                    runDemo};

}  // namespace tool
