// vantrell.exe as a user runs it: output, --json and exit codes.
#include "tool_process.h"

#include "support/dll_test.h"
#include "support/scratch_dir.h"

#include "loader.h"

#include <windows.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::Not;
using testing_support::ScratchDir;
using testing_support::toUtf8;
using tool_test::runTool;
using tool_test::runToolInto;
using tool_test::ToolProcess;

namespace {

bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::string unixPathOf(const std::wstring& path) {
    using Convert = char*(CDECL*)(const WCHAR*);
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = convert ? convert(path.c_str()) : nullptr;
    std::string out = unix ? unix : "";
    if (unix) HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Java time of the file's last write, -1 when it cannot be read.
long long modifiedMillis(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    const long long ticks =
        static_cast<long long>((static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                               data.ftLastWriteTime.dwLowDateTime);
    return ticks / 10000 - 11644473600000LL;
}

// A folder on another file system than the test's scratch folders (a tmpfs
// under Wine), or "" when there is none.
std::wstring otherFileSystem() {
    if (!underWine()) return {};
    const std::wstring shm = L"Z:\\dev\\shm";
    auto volume = [](const std::wstring& path) -> long long {
        HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return -1;
        BY_HANDLE_FILE_INFORMATION info;
        const bool ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        return ok ? static_cast<long long>(info.dwVolumeSerialNumber) : -1;
    };
    ScratchDir probe;
    const long long there = volume(shm);
    return there >= 0 && there != volume(probe.path()) ? shm : std::wstring();
}

// A folder of the test's own under `parent`, removed with what it holds (one level).
class FolderUnder {
public:
    explicit FolderUnder(const std::wstring& parent)
        : path_(parent + L"\\vantrell-tool-test-" + std::to_wstring(GetCurrentProcessId())) {
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~FolderUnder() { remove(path_); }
    const std::wstring& path() const { return path_; }

private:
    static void remove(const std::wstring& folder) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name == L"." || name == L"..") continue;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    remove(folder + L"\\" + name);
                else
                    DeleteFileW((folder + L"\\" + name).c_str());
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring path_;
};

std::string userName() {
    wchar_t name[256];
    DWORD n = 256;
    return GetUserNameW(name, &n) ? toUtf8(name) : std::string();
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// An environment variable of this process (and so of the tool it starts),
// put back when the test ends.
class EnvironmentVariable {
public:
    EnvironmentVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t buffer[4096];
        const DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
        had_ = n > 0 && n < 4096;
        if (had_) old_ = buffer;
        SetEnvironmentVariableW(name, value);
    }
    ~EnvironmentVariable() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

struct Case {
    std::vector<std::wstring> args;
    int exitCode;
    std::string text;  // in stdout or stderr
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        auto r = runTool(c.args);
        std::string line;
        for (const auto& a : c.args) line += " " + toUtf8(a);
        EXPECT_EQ(r.exitCode, c.exitCode) << "vantrell" << line << "\n" << r.out << r.err;
        EXPECT_THAT(r.out + r.err, HasSubstr(c.text)) << "vantrell" << line;
    }
}

}  // namespace

TEST(Tool, StatShowsTheRecordAsTextAndJson) {
    ScratchDir dir;
    const std::wstring file = dir.writeFile(L"five.txt", "12345");

    auto text = runTool({L"stat", file});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_THAT(text.out, HasSubstr("size      5 bytes"));
    EXPECT_THAT(text.out, HasSubstr("mode      0x01ff0100  archive writable\n"));

    auto json = runTool({L"--json", L"stat", file, L"--ex"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"name\":\"five.txt\",\"type\":\"file\",\"size\":5,"));
    // The permission bits follow the read-only attribute alone: no rwx letters.
    EXPECT_THAT(json.out, HasSubstr("\"flags\":[\"archive\"],\"writable\":true,"));
    EXPECT_THAT(json.out, Not(HasSubstr("rwx")));
    EXPECT_THAT(json.out, HasSubstr("\"owner\":{\"sid\":\"S-1-"));
    EXPECT_THAT(json.out, HasSubstr("\"accessedMillis\":"));

    // The owner of a file this test made is the test's own account.
    const std::string user = userName();
    ASSERT_FALSE(user.empty());
    EXPECT_THAT(json.out, HasSubstr("\"name\":\"" + user + "\"},\"group\":{"));
    auto ex = runTool({L"stat", file, L"--ex"});
    EXPECT_EQ(ex.exitCode, 0) << ex.err;
    EXPECT_THAT(ex.out, testing::ContainsRegex("\nowner     S-1-\\S+  \\(" + user + "\\)\n"));
}

TEST(Tool, PendingExceptionNamesTheCommandAndThePath) {
    ScratchDir dir;
    const std::wstring missing = dir / L"missing.txt";
    const std::string message = testing_support::expectedSystemMessage(ERROR_FILE_NOT_FOUND);

    auto text = runTool({L"stat", missing});
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_EQ(text.err, "vantrell stat: " + toUtf8(missing) + ": java.io.IOException: " + message + "\n");
    EXPECT_EQ(text.out, "");

    auto json = runTool({L"stat", missing, L"--json"});
    EXPECT_EQ(json.exitCode, 3);
    std::string escaped;
    for (char c : toUtf8(missing)) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_EQ(json.out, "{\"error\":{\"class\":\"java.io.IOException\",\"message\":\"" + message + "\",\"path\":\"" +
                            escaped + "\"}}\n");
}

TEST(Tool, LsListsEveryEntry) {
    ScratchDir dir;
    dir.writeFile(L"a.txt", "a");
    dir.writeFile(L"b.txt", "bb");
    dir.makeDir(L"sub");

    auto json = runTool({L"ls", dir.path(), L"--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"count\":3,\"cancelled\":false"));
    EXPECT_THAT(json.out, HasSubstr("{\"name\":\"b.txt\",\"type\":\"file\",\"size\":2,"));
    EXPECT_THAT(json.out, HasSubstr("{\"name\":\"sub\",\"type\":\"directory\",\"size\":0,"));

    // Through a pipe: one line per entry, no header, no count.
    auto text = runTool({L"ls", dir.path(), L"--ex"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(occurrences(text.out, "\n"), 3u) << text.out;
    EXPECT_THAT(text.out, HasSubstr("----a-        2 B  "));
    EXPECT_THAT(text.out, HasSubstr("  b.txt\n"));
    EXPECT_THAT(text.out, HasSubstr("  sub\n"));
    EXPECT_THAT(text.out, Not(HasSubstr("entries")));
    EXPECT_THAT(text.out + text.err, Not(HasSubstr("\r"))) << "no live count without a terminal";

    // A terminal would act on a C1 control (U+009B begins an escape
    // sequence) and show the text around a reordering mark backwards.
    ScratchDir odd;
    odd.writeFile(L"csi\u009b31m", "");
    odd.writeFile(L"rlo\u202etxt.exe", "");
    auto escaped = runTool({L"ls", odd.path()});
    EXPECT_EQ(escaped.exitCode, 0) << escaped.err;
    EXPECT_THAT(escaped.out, HasSubstr("  csi\\u009b31m\n"));
    EXPECT_THAT(escaped.out, HasSubstr("  rlo\\u202etxt.exe\n"));
}

TEST(Tool, CopyThenCompareWithoutProgressOnAPipe) {
    ScratchDir dir;
    const std::wstring source = dir.writeFile(L"source.bin", std::string(300000, 'x'));
    const std::wstring copy = dir / L"copy.bin";

    auto cp = runTool({L"cp", source, copy});
    EXPECT_EQ(cp.exitCode, 0) << cp.err;
    EXPECT_THAT(cp.out, HasSubstr("copied 293.0 KiB (300000 bytes)"));
    EXPECT_THAT(cp.out + cp.err, Not(HasSubstr("\r"))) << "no progress bar without a terminal";

    auto again = runTool({L"cp", source, copy, L"--no-replace"});
    EXPECT_EQ(again.exitCode, 3);
    EXPECT_THAT(again.err, HasSubstr("java.io.IOException: CopyFile failed '"));

    auto same = runTool({L"cmp", source, copy, L"--json"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_THAT(same.out, HasSubstr("\"same\":true,\"result\":\"same\",\"chunks\":5"));

    dir.writeFile(L"copy.bin", std::string(299999, 'x') + "y");
    auto different = runTool({L"cmp", source, copy});
    EXPECT_EQ(different.exitCode, 1) << different.err;
    EXPECT_EQ(
        different.out,
        "different: both 293.0 KiB (300000 bytes), the contents differ (the library does not say at which byte)\n");

    auto moved = runTool({L"mv", copy, dir / L"moved.bin"});
    EXPECT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_FALSE(exists(copy));
    EXPECT_TRUE(exists(dir / L"moved.bin"));
}

TEST(Tool, AttribAndTouchChangeWhatTheyName) {
    ScratchDir dir;
    const std::wstring file = dir.writeFile(L"f.txt", "f");
    const DWORD hiddenReadOnly = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY;
    const DWORD watched = hiddenReadOnly | FILE_ATTRIBUTE_SYSTEM;

    auto attrib = runTool({L"attrib", file, L"+h", L"+r", L"--json"});
    EXPECT_EQ(attrib.exitCode, 0) << attrib.err;
    EXPECT_THAT(attrib.out, HasSubstr("\"flags\":[\"hidden\",\"archive\",\"read-only\"]"));
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & hiddenReadOnly, hiddenReadOnly);

    // -h clears hidden wherever it stands: it is no help option there.
    struct Change {
        std::vector<std::wstring> changes;
        DWORD expected;
    };
    const Change changes[] = {
        {{L"-h"}, FILE_ATTRIBUTE_READONLY},
        {{L"-r", L"-h", L"+s"}, FILE_ATTRIBUTE_SYSTEM},
        {{L"-s", L"+H"}, FILE_ATTRIBUTE_HIDDEN},
        {{L"-h"}, 0},
    };
    for (const Change& c : changes) {
        std::vector<std::wstring> args{L"attrib", file};
        args.insert(args.end(), c.changes.begin(), c.changes.end());
        auto r = runTool(args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(GetFileAttributesW(file.c_str()) & watched, c.expected) << toUtf8(c.changes[0]);
    }

    for (const wchar_t* time :
         {L"2020-01-02T03:04:05.678Z", L"2020-01-02T04:04:05.678+01:00", L"2020-01-01T22:34:05.678-0430"}) {
        auto touch = runTool({L"touch", file, L"--time", time, L"--modified", L"--json"});
        EXPECT_EQ(touch.exitCode, 0) << touch.err;
        EXPECT_THAT(touch.out, HasSubstr("\"modified\":\"2020-01-02T03:04:05.678Z\",\"modifiedMillis\":1577934245678"))
            << toUtf8(time);
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_ARCHIVE));
    }
}

// A time is stored exactly or not at all: a file system that would keep
// another one (ext4 ends in 2446) leaves the file as it was.
TEST(Tool, TouchStoresATimeExactlyOrRefusesIt) {
    ScratchDir dir;
    const std::wstring file = dir.writeFile(L"t.txt", "t");
    ASSERT_EQ(runTool({L"touch", file, L"--millis", L"1577934245678", L"--modified"}).exitCode, 0);
    const struct {
        const wchar_t* time;
        long long millis;
        const char* iso;
    } times[] = {{L"9999-12-31T23:59:59Z", 253402300799000LL, "9999-12-31T23:59:59.000Z"},
                 {L"30828-09-14T02:48:05Z", 910692730085000LL, "30828-09-14T02:48:05.000Z"},
                 {L"1601-01-01T00:00:00.001Z", -11644473599999LL, "1601-01-01T00:00:00.001Z"}};
    for (const auto& t : times) {
        auto r = runTool({L"touch", file, L"--time", t.time, L"--modified"});
        if (r.exitCode == 0) {
            EXPECT_EQ(modifiedMillis(file), t.millis) << r.out;
            ASSERT_EQ(runTool({L"touch", file, L"--millis", L"1577934245678", L"--modified"}).exitCode, 0);
        } else {
            EXPECT_EQ(r.exitCode, 4) << r.out << r.err;
            EXPECT_THAT(r.err, HasSubstr("cannot store " + std::string(t.iso) + " (it kept "));
            EXPECT_THAT(r.err, HasSubstr("the file has its earlier times again"));
            EXPECT_EQ(modifiedMillis(file), 1577934245678LL);
        }
    }
    // A creation time that the system does not keep is refused the same way
    // (Wine keeps none), in JSON too, and the other times are put back.
    auto created = runTool({L"touch", file, L"--created", L"--json"});
    if (created.exitCode != 0) {
        EXPECT_EQ(created.exitCode, 4) << created.out << created.err;
        EXPECT_THAT(created.out, HasSubstr("{\"unavailable\":\"the system did not keep the creation time "));
        EXPECT_THAT(created.out, HasSubstr("; the file has its earlier times again\"}"));
        EXPECT_EQ(modifiedMillis(file), 1577934245678LL);
    }
    if (underWine()) {
        EXPECT_EQ(created.exitCode, 4) << "Wine keeps no creation time";
    }
}

// Every argument is checked before a native runs: exit code 2 and what is wrong.
TEST(Tool, CommandLineMistakesAreNamed) {
    expectCases({
        {{L"frobnicate"}, 2, "vantrell: no command frobnicate"},
        {{L"help", L"frobnicate"}, 2, "no command frobnicate"},
        {{L"stat"}, 2, "vantrell stat: missing operand: one PATH expected"},
        {{L"stat", L"a", L"b"}, 2, "vantrell stat: extra operand 'b' (see vantrell stat --help)"},
        {{L"--json", L"stat", L"a", L"b"}, 2, "{\"usage\":\"extra operand 'b'\",\"command\":\"stat\"}\n"},
        {{L"frobnicate", L"--json"}, 2, "{\"usage\":\"no command frobnicate\"}\n"},
        {{L"stat", L"x", L"--bogus"}, 2, "unknown option --bogus"},
        {{L"stat", L"a", L"-x"}, 2, "unknown option -x"},
        {{L"stat", L"a", L"-h"}, 2, "unknown option -h"},
        {{L"stat", L""}, 2, "PATH is empty"},
        {{L"ls", L""}, 2, "DIR is empty"},
        {{L"ls", L"--pattern", L""}, 2, "--pattern is empty"},
        {{L"ls", L"--pattern", L"a\\*"}, 2, "--pattern matches names in DIR"},
        {{L"ls", L"--batch", L"0"}, 2, "--batch wants a whole number from 1 to 2147483647, not '0'"},
        {{L"ls", L"--batch", L"-3"}, 2, "--batch wants a whole number from 1"},
        {{L"ls", L"--batch", L"99999999999999999999"}, 2, "--batch wants a whole number"},
        {{L"ls", L"--batch"}, 2, "--batch needs a value"},
        {{L"ls", L"--batch", L"1", L"--batch=2"}, 2, "--batch given twice"},
        {{L"watch", L"x", L"--timeout", L"-1"}, 2, "--timeout wants a whole number from 1"},
        {{L"watch", L"x", L"--count", L"0"}, 2, "--count wants a whole number 1 or more, not '0'"},
        {{L"watch", L"x", L"--filter", L"0x80"}, 2, "--filter takes the bits 0x17f, not 0x80"},
        {{L"watch", L"x", L"--filter", L"abc"}, 2, "--filter wants a whole number"},
        {{L"watch"}, 2, "DIR expected"},
        {{L"thumb", L"f", L"0", L"0"}, 2, "WIDTH wants a whole number from 1 to 16384, not '0'"},
        {{L"thumb", L"f", L"abc", L"32"}, 2, "WIDTH wants a whole number from 1 to 16384, not 'abc'"},
        {{L"thumb", L"f", L"32", L"-1"}, 2, "HEIGHT wants a whole number"},
        {{L"thumb", L"f", L"32"}, 2, "FILE WIDTH HEIGHT [OUT.bmp] expected"},
        {{L"touch", L"f", L"--time", L"2020-01-01", L"--millis", L"5"}, 2, "--time and --millis contradict each other"},
        {{L"touch", L"f", L"--time", L"2026-02-30"}, 2, "--time wants an ISO date"},
        {{L"touch", L"f", L"--time", L"2026-01-01T00:00+24:00"}, 2, "--time wants an ISO date"},
        {{L"touch", L"f", L"--time", L"1600-01-01T00:00:00Z"},
         2,
         "--time 1600-01-01T00:00:00Z is outside the times Windows stores (1601-01-01T00:00:00.001Z to "
         "30828-09-14T02:48:05.477Z)"},
        {{L"touch", L"f", L"--millis", L"-11644473600001"}, 2, "is outside the times Windows stores"},
        // FILETIME 0 asks the system to leave the time as it is: it cannot be set.
        {{L"touch", L"f", L"--time", L"1601-01-01T00:00:00Z"},
         2,
         "--time 1601-01-01T00:00:00Z cannot be set: Windows takes 1601-01-01T00:00:00.000Z as 'leave the time as "
         "it is'"},
        {{L"touch", L"f", L"--millis", L"-11644473600000"}, 2, "cannot be set: Windows takes 1601-01-01T00:00:00.000Z"},
        {{L"touch", L"f", L"--time", L"30828-09-14T02:48:06Z"}, 2, "is outside the times Windows stores"},
        {{L"touch", L"f", L"--millis", L"99999999999999999999"}, 2, "--millis wants a whole number"},
        {{L"attrib", L"f", L"+r", L"-r"}, 2, "+r and -r contradict each other"},
        {{L"attrib", L"f", L"-H", L"+h"}, 2, "+h and -h contradict each other"},
        {{L"attrib", L"f", L"+x"}, 2, "unknown attribute +x"},
        {{L"attrib"}, 2, "one PATH expected"},
        {{L"ln", L"-s", L"a", L"b", L"--dir", L"--file"}, 2, "--dir and --file contradict each other"},
        {{L"ln", L"a", L"b"}, 2, "give -s"},
        {{L"cmp", L"a"}, 2, "FILE1 and FILE2 expected"},
        {{L"menu", L"C:\\a\\x", L"C:\\b\\y"}, 2, "the PATHs must lie in one folder"},
        {{L"natives", L"extra"}, 2, "extra operand 'extra'"},
        {{L"demo", L"--size", L"-1"}, 2, "--size wants a whole number from 0"},
        {{L"stat", L"x", L"--dll"}, 2, "--dll needs a value"},
        {{L"--dll", L"", L"stat", L"x"}, 2, "--dll is empty"},
        {{L"--dll", L"a", L"--dll", L"b", L"stat", L"x"}, 2, "--dll given twice"},
    });
}

TEST(Tool, HelpAndVersion) {
    expectCases({
        {{L"--help"}, 0, "cmp FILE1 FILE2"},
        {{L"-h"}, 0, "cmp FILE1 FILE2"},
        {{L"help"}, 0, "cmp FILE1 FILE2"},
        {{L"help", L"stat"}, 0, "usage: vantrell stat PATH [--ex]"},
        {{L"stat", L"--help"}, 0, "usage: vantrell stat PATH [--ex]"},
        {{L"attrib", L"f", L"+h", L"--help"}, 0, "usage: vantrell attrib PATH"},
        {{L"--version"}, 0, "vantrell 1.1 ("},
        {{L"--version", L"--json"}, 0, "{\"version\":\"1.1\",\"build\":\""},
    });
}

// "--" ends the options: files named like options can be given.
TEST(Tool, DoubleDashEndsTheOptions) {
    ScratchDir dir;
    dir.writeFile(L"-h", "dash h");
    dir.writeFile(L"--json", "dash dash json!");
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    SetCurrentDirectoryW(dir.path().c_str());
    expectCases({
        {{L"stat", L"--", L"-h"}, 0, "size      6 bytes"},
        {{L"stat", L"--", L"--json"}, 0, "size      15 bytes"},
        {{L"--json", L"stat", L"--", L"-h"}, 0, "\"name\":\"-h\""},
        {{L"cmp", L"--", L"-h", L"--json"}, 1, "different: sizes 6 bytes and 15 bytes"},
    });
    SetCurrentDirectoryW(old);
}

// Errors name the file and the real reason, not only what the library says.
TEST(Tool, ErrorsNameTheFileAndTheReason) {
    ScratchDir dir;
    const std::wstring file = dir.writeFile(L"five.txt", "12345");
    const std::wstring folder = dir.makeDir(L"folder");
    const std::wstring missing = dir / L"missing.txt";
    const std::string opened = "java.io.IOException: Cannot open file ";
    // In names that a Linux file system keeps (255 bytes at most).
    const std::wstring tooLong =
        dir.path() + L"\\" + std::wstring(200, L'n') + L"\\" + std::wstring(300 - dir.path().size() - 202, L'n');
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::vector<Case> cases = {
        {{L"cmp", folder, file}, 2, toUtf8(folder) + " is a folder; cmp compares two files"},
        {{L"cmp", missing, file},
         3,
         toUtf8(missing) + ": " + opened + "1 (" + testing_support::expectedSystemMessage(2)},
        {{L"cmp", file, missing}, 3, toUtf8(missing) + ": " + opened + "2 ("},
        {{L"cp", folder, dir / L"x"}, 2, toUtf8(folder) + " is a folder; cp copies one file"},
        {{L"ls", file},
         2,
         toUtf8(file) + " is a file; ls lists folders (to list only this file: ls " + toUtf8(dir.path()) +
             " --pattern five.txt)"},
        {{L"ls", missing}, 3, "vantrell ls: " + toUtf8(missing) + "\\*: java.io.IOException: "},
        {{L"trash", missing}, 1, toUtf8(missing) + ": no such file or folder"},
        {{L"cp", file, file}, 2, "'" + toUtf8(file) + "' and '" + toUtf8(file) + "' are the same file\n"},
        {{L"mv", file, dir.path()}, 2, "are the same file"},
        {{L"readlink", file}, 1, "vantrell readlink: " + toUtf8(file) + ": not a symbolic link"},
        {{L"trash", L""}, 2, "PATH is empty"},
        {{L"trash", tooLong}, 1, "paths of 260 characters or more never reach the shell; this one has 300"},
        {{L"thumb", folder, L"32", L"32"}, 2, toUtf8(folder) + " is a folder; thumb wants a file"},
        {{L"watch", folder, file}, 2, toUtf8(file) + " is a file; watch watches folders"},
        // What a name holds that a terminal would act on is shown as an escape.
        {{L"stat", dir / L"a\nb\x1b[31mc"},
         2,
         "vantrell stat: " + toUtf8(dir.path()) + "\\a\\nb\\x1b[31mc: the name a\\nb\\x1b[31mc holds a character"},
        {{L"--dll", missing, L"stat", file}, 4, "cannot load " + toUtf8(missing) + ": not found"},
        {{L"--dll", file, L"stat", file}, 4, "cannot load " + toUtf8(file) + ": not a DLL"},
        {{L"--dll", folder, L"stat", file}, 4, "it is a folder"},
        {{L"--dll", std::wstring(system) + L"\\kernel32.dll", L"stat", file}, 4, "this DLL has no nInitStatic"},
    };
    // The other architecture's build, when it is there.
    const std::wstring other = host::Library::besideExecutable(
        sizeof(void*) == 8 ? L"..\\..\\win32\\bin\\vantrell.dll" : L"..\\..\\win64\\bin\\vantrell.dll");
    if (exists(other)) cases.push_back({{L"--dll", other, L"stat", file}, 4, "not a DLL for this architecture"});
    expectCases(cases);
}

// The current folder of this process (and so of the tool it starts), put
// back when the scope ends.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder) {
        wchar_t old[MAX_PATH];
        old_ = GetCurrentDirectoryW(MAX_PATH, old) ? old : L"";
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryW(old_.c_str()); }

private:
    std::wstring old_;
};

// A name that ends in a dot or a space names that file, never the one the
// ordinary Win32 form would make of it ("victim." is not "victim").
TEST(Tool, ANameEndingInADotOrASpaceIsThatFile) {
    ScratchDir dir;
    const std::wstring victim = dir.writeFile(L"victim", "victim's own");
    auto contents = [](const std::wstring& path) {
        HANDLE h =
            CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return std::string("(cannot be read)");
        char buffer[64];
        DWORD n = 0;
        const BOOL read = ReadFile(h, buffer, sizeof buffer, &n, nullptr);
        CloseHandle(h);
        return read ? std::string(buffer, n) : std::string("(cannot be read)");
    };
    for (const std::wstring name : {L"victim.", L"victim "}) {
        const std::wstring path = dir / name;
        HANDLE h = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << toUtf8(path);
        DWORD written = 0;
        WriteFile(h, "trailing", 8, &written, nullptr);
        CloseHandle(h);
        // Full, relative to the current folder (the tool's), root-relative,
        // and the Z: form that the Wine wrapper makes of the Linux path.
        std::vector<std::wstring> forms = {path, name, path.substr(2)};
        if (underWine()) {
            std::wstring linux = L"Z:" + testing_support::toWide(unixPathOf(dir.path()) + "/") + name;
            for (wchar_t& c : linux)
                if (c == L'/') c = L'\\';
            forms.push_back(linux);
        }
        for (const std::wstring& form : forms) {
            SCOPED_TRACE(toUtf8(form));
            CurrentFolder here(dir.path());
            auto cmp = runTool({L"cmp", form, victim});
            EXPECT_EQ(cmp.exitCode, 1) << cmp.out << cmp.err;
            auto cp = runTool({L"cp", form, dir / L"copy"});
            EXPECT_EQ(cp.exitCode, 0) << cp.out << cp.err;
            EXPECT_EQ(contents(dir / L"copy"), "trailing");
            DeleteFileW((dir / L"copy").c_str());
        }
        auto mv = runTool({L"mv", path, dir / L"moved"});
        EXPECT_EQ(mv.exitCode, 0) << mv.out << mv.err;
        EXPECT_EQ(contents(dir / L"moved"), "trailing");
        EXPECT_EQ(contents(victim), "victim's own");
        DeleteFileW((dir / L"moved").c_str());
    }
    // What the tool itself looks at is that name too: with no "alone" beside
    // it, "alone." is still there.
    for (const std::wstring name : {L"alone.", L"alone "}) {
        const std::wstring path = dir / name;
        HANDLE h = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << toUtf8(path);
        CloseHandle(h);
        auto trash = runTool({L"trash", path});
        EXPECT_THAT(trash.out + trash.err, Not(HasSubstr("no such file"))) << toUtf8(path);
    }
}

// An extended listing builds each entry's full path in 260 characters: the
// tool says so, with the lengths.
TEST(Tool, ExtendedListingPastTheLimitSaysTheLimit) {
    ScratchDir dir;
    const std::wstring deep = dir.path() + L"\\" + std::wstring(240 - dir.path().size(), L'd');
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
    const std::wstring entry = deep + L"\\" + std::wstring(30, L'e');
    HANDLE h = CreateFileW((L"\\\\?\\" + entry).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    auto r = runTool({L"ls", deep, L"--ex"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr("java.lang.IllegalArgumentException: Full path not specified on extended attributes "
                                 "(an entry's full path is longer than 259 characters: the folder's takes 242, which "
                                 "leaves 17 for a name)"));
    EXPECT_EQ(runTool({L"ls", deep}).exitCode, 0) << "a plain listing has no such limit";

    const std::wstring deeper = deep + L"\\" + std::wstring(20, L'f');
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deeper).c_str(), nullptr));
    const std::wstring inside = deeper + L"\\x";
    CloseHandle(CreateFileW((L"\\\\?\\" + inside).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    auto pattern = runTool({L"ls", deeper, L"--ex"});
    EXPECT_EQ(pattern.exitCode, 3);
    EXPECT_THAT(pattern.err, HasSubstr("(extended listings take full paths of at most 259 characters; the pattern "
                                       "alone has 264)"));
    DeleteFileW((L"\\\\?\\" + inside).c_str());
    RemoveDirectoryW((L"\\\\?\\" + deeper).c_str());
    DeleteFileW((L"\\\\?\\" + entry).c_str());
    RemoveDirectoryW((L"\\\\?\\" + deep).c_str());
}

// Sizes read the same in every command; exact bytes in JSON.
TEST(Tool, OneLookAcrossCommands) {
    ScratchDir dir;
    const std::wstring file = dir.writeFile(L"big.bin", std::string(300000, 'x'));
    const std::wstring small = dir.writeFile(L"small.bin", std::string(300, 'x'));
    const std::wstring only = dir.makeDir(L"only");
    dir.writeFile(L"only\\one.txt", "1");
    expectCases({
        {{L"stat", file}, 0, "size      293.0 KiB (300000 bytes)"},
        {{L"stat", file, L"--json"}, 0, "\"size\":300000,"},
        {{L"ls", dir.path()}, 0, " 293.0 KiB  "},
        {{L"ls", only}, 0, "  one.txt\n"},
        {{L"cmp", file, small}, 1, "different: sizes 293.0 KiB (300000 bytes) and 300 bytes"},
        {{L"cp", file, dir / L"copy.bin"}, 0, "copied 293.0 KiB (300000 bytes) to"},
        {{L"mv", dir / L"copy.bin", dir / L"renamed.bin"},
         0,
         "renamed " + toUtf8(dir / L"copy.bin") + " to " + toUtf8(dir / L"renamed.bin") + ", 293.0 KiB (300000 bytes)"},
    });
    auto rename = runTool({L"mv", dir / L"renamed.bin", dir / L"again.bin"});
    EXPECT_THAT(rename.out + rename.err, Not(HasSubstr("progress"))) << "a rename has no progress to speak of";

    // A copy over in an instant has no rate and no word on progress.
    const std::wstring six = dir.writeFile(L"six.txt", "123456");
    auto tiny = runTool({L"cp", six, dir / L"six-copy.txt"});
    EXPECT_EQ(tiny.exitCode, 0) << tiny.err;
    EXPECT_EQ(tiny.out, "copied 6 bytes to " + toUtf8(dir / L"six-copy.txt") + "\n");
    EXPECT_EQ(tiny.err, "");
}

// Where Wine differs from Windows in a way that touches data, the tool says
// so, once.
TEST(Tool, WineDifferencesThatTouchDataAreSaidOnce) {
    if (!underWine()) GTEST_SKIP() << "concerns Wine only";
    ScratchDir dir;
    const std::wstring source = dir.writeFile(L"new.txt", "new");
    const std::wstring fixed = dir.writeFile(L"fixed.txt", "fixed");
    SetFileAttributesW(fixed.c_str(), FILE_ATTRIBUTE_READONLY);
    auto cp = runTool({L"cp", source, fixed});
    if (cp.exitCode == 0) {  // as root; as another user Wine refuses as Windows does
        EXPECT_EQ(occurrences(cp.err, "Wine replaced the read-only file " + toUtf8(fixed)), 1u) << cp.err;
    }
    SetFileAttributesW(fixed.c_str(), FILE_ATTRIBUTE_NORMAL);

    const std::wstring lower = dir.writeFile(L"case.txt", "c");
    auto mv = runTool({L"mv", lower, dir / L"CASE.txt"});
    EXPECT_EQ(mv.exitCode, 4) << mv.out << mv.err;
    EXPECT_EQ(
        occurrences(mv.err, "the name is still case.txt (Wine does not rename when only the letter case changes)"), 1u)
        << mv.err;
    EXPECT_THAT(mv.out, Not(HasSubstr("renamed")));

    // In JSON the refusal is part of the document.
    auto archive = runTool({L"--json", L"attrib", lower, L"-a"});
    EXPECT_EQ(archive.exitCode, 4) << archive.out << archive.err;
    EXPECT_THAT(archive.out, HasSubstr(",\"unavailable\":\"the system did not take every change: archive is still on"));

    // Wine 8 marks every file whose name starts with a dot hidden and keeps
    // it so; Wine 10 does not mark such a file. The tool reads back what it
    // set: it says so where the mark stayed, and nothing where it is gone.
    const std::wstring probe = dir.writeFile(L".probe.txt", "p");
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    const bool wineKeepsDotHidden = (GetFileAttributesW(probe.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
    const std::wstring dotted = dir.writeFile(L".dotted.txt", "d");
    auto attrib = runTool({L"attrib", dotted, L"-h"});
    const char* const stillHidden = "hidden is still on (Wine marks every file whose name starts with a dot hidden)\n";
    if (wineKeepsDotHidden) {
        EXPECT_EQ(attrib.exitCode, 4) << attrib.out << attrib.err;
        EXPECT_THAT(attrib.err, HasSubstr(stillHidden));
    } else {
        EXPECT_EQ(attrib.exitCode, 0) << attrib.out << attrib.err;
        EXPECT_THAT(attrib.err, Not(HasSubstr(stillHidden)));
        EXPECT_EQ(GetFileAttributesW(dotted.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    }
    EXPECT_THAT(attrib.err, Not(HasSubstr("archive")));

    const std::wstring other = otherFileSystem();
    if (!other.empty()) {
        const std::wstring folder = dir.makeDir(L"folder");
        FolderUnder there(other);
        auto moved = runTool({L"mv", folder, there.path() + L"\\folder"});
        EXPECT_EQ(moved.exitCode, 2) << moved.out << moved.err;
        EXPECT_THAT(moved.err, HasSubstr("cannot move a folder to another volume"));
        EXPECT_TRUE(exists(folder));
    }

    auto watch = runTool({L"watch", dir.path(), L"--subtree", L"--timeout", L"1"});
    EXPECT_EQ(watch.exitCode, 0) << watch.err;
    EXPECT_EQ(occurrences(watch.err, "Wine reports changes in the watched folders themselves only"), 1u) << watch.err;
    EXPECT_THAT(watch.err, HasSubstr("the watch ended after --timeout 1 s, with ")) << "the end is said";
}

TEST(Tool, WatchPrintsTheFolderThatChanged) {
    ScratchDir quiet, busy;
    ToolProcess watch({L"watch", quiet.path(), busy.path(), L"--count", L"1", L"--timeout", L"30"});
    ASSERT_TRUE(watch.waitForOutput("Ctrl-C stops", 20000));
    busy.writeFile(L"new.txt", "new");
    auto r = watch.finish(30000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("changed  " + toUtf8(busy.path()) + "\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("changed  " + toUtf8(quiet.path()))));
}

// Wine's trash is the Unix one: $XDG_DATA_HOME/Trash when that is set.
// Wine makes Trash itself where the data folder exists, and deletes for
// good where it does not. (The home folder's case, where HOME decides, is
// tried from the Linux side: trash_home_test.sh.)
TEST(Tool, TrashRefusesOnlyWhereWineWouldDeleteForGood) {
    if (!underWine()) GTEST_SKIP() << "the refusal concerns Wine's recycle bin only";
    ScratchDir dir;
    const std::wstring data = dir.makeDir(L"data");
    const std::wstring notAFolder = dir.writeFile(L"not-a-folder", "x");
    const std::wstring xdg = testing_support::toWide(unixPathOf(data));
    const std::wstring xdgFile = testing_support::toWide(unixPathOf(notAFolder));
    struct Row {
        std::wstring xdgDataHome;
        bool force;
        int exitCode;
        std::string says;
        bool kept, inTrash;
    };
    const std::vector<Row> rows = {
        {L"/nonexistent/vantrell-data", false, 4, "Wine would delete it for good", true, false},
        {xdgFile, false, 4, "not-a-folder is a file, not a folder", true, false},
        {xdgFile, true, 4, "\"moved\":false,\"deletedForGood\":true,\"reason\":\"the shell reported success, but",
         false, false},
        {xdg, false, 0, "\"moved\":true,\"now\":\"", false, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::wstring name = L"item" + std::to_wstring(++n) + L".txt";
        const std::wstring file = dir.writeFile(name, "keep");
        EnvironmentVariable xdgVariable(L"XDG_DATA_HOME", row.xdgDataHome.c_str());
        std::vector<std::wstring> args{L"trash", file, L"--json"};
        if (row.force) args.push_back(L"--force");
        auto r = runTool(args);
        EXPECT_EQ(r.exitCode, row.exitCode) << n << ": " << r.out << r.err;
        EXPECT_THAT(r.out, HasSubstr(row.says)) << n;
        EXPECT_EQ(exists(file), row.kept) << n;
        EXPECT_EQ(exists(data + L"\\Trash\\files\\" + name), row.inTrash) << n << ": in the trash folder Wine uses";
    }

    // Several paths in one call, each said on a line of its own.
    EnvironmentVariable xdgVariable(L"XDG_DATA_HOME", xdg.c_str());
    const std::wstring first = dir.writeFile(L"first.txt", "1"), second = dir.writeFile(L"second.txt", "2");
    auto both = runTool({L"trash", first, second});
    EXPECT_EQ(both.exitCode, 0) << both.out << both.err;
    EXPECT_EQ(occurrences(both.out, "moved to the recycle bin: "), 2u) << both.out;
    EXPECT_TRUE(exists(data + L"\\Trash\\files\\first.txt") && exists(data + L"\\Trash\\files\\second.txt"));

    // Wine moves to its trash by renaming: what lies on another file system
    // it would delete.
    const std::wstring other = otherFileSystem();
    if (other.empty()) return;
    FolderUnder there(other);
    const std::wstring folder = there.path() + L"\\folder";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    auto refused = runTool({L"trash", folder});
    EXPECT_EQ(refused.exitCode, 4) << refused.out << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("it is a folder on another file system than the trash folder"));
    EXPECT_TRUE(exists(folder));
}

// The demonstration works in a folder it made and removes only what it
// put there.
TEST(Tool, DemoRemovesOnlyWhatItMade) {
    ScratchDir temp;
    EnvironmentVariable tmp(L"TMP", temp.path().c_str());
    EnvironmentVariable tempVariable(L"TEMP", temp.path().c_str());
    ToolProcess demo({L"demo", L"--size", L"64"});
    ASSERT_TRUE(demo.waitForOutput("$ vantrell cp", 60000));
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((temp / L"vantrell-sample-*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    const std::wstring root = temp / data.cFileName;
    const std::wstring mine = root + L"\\mine.txt";
    HANDLE h = CreateFileW(mine.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    auto r = demo.finish();
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(exists(mine)) << "a file the demonstration did not make is left alone";
    EXPECT_FALSE(exists(root + L"\\big.bin"));
    EXPECT_THAT(r.err, HasSubstr("holds more than the demonstration made: it stays"));
    DeleteFileW(mine.c_str());
    RemoveDirectoryW(root.c_str());
}

// Output that cannot be written is an error, not a success.
TEST(Tool, OutputThatCannotBeWrittenIsAnError) {
    const std::wstring full = L"Z:\\dev\\full";
    HANDLE device = CreateFileW(full.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    if (device == INVALID_HANDLE_VALUE) GTEST_SKIP() << "needs the full device (Wine's Z:\\dev\\full)";
    CloseHandle(device);
    ScratchDir dir;
    const std::wstring file = dir.writeFile(L"f.txt", "f");
    auto stat = runToolInto(full, {L"stat", file});
    EXPECT_EQ(stat.exitCode, 6) << stat.err;
    EXPECT_THAT(stat.err, HasSubstr("vantrell stat: cannot write the output: "));
    EXPECT_EQ(runToolInto(full, {L"--help"}).exitCode, 6);
}

TEST(Tool, MenuListsTheShellsItems) {
    ScratchDir dir;
    const std::wstring file = dir.writeFile(L"doc.txt", "doc");
    auto r = runTool({L"menu", file, L"--json"});
    if (r.exitCode == 4 && r.err.find("no window") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("\"items\":[{\"id\":1"));
    EXPECT_THAT(r.out, HasSubstr("{\"separator\":true}"));
}

// What Wine lacks is reported as missing, not as success.
TEST(Tool, LinksAndThumbnailsSayWhatTheSystemLacks) {
    if (!underWine()) GTEST_SKIP() << "checks Wine's missing link and thumbnail support";
    ScratchDir dir;
    const std::wstring target = dir.writeFile(L"target.txt", "t");
    auto ln = runTool({L"ln", L"-s", target, dir / L"link.txt"});
    EXPECT_EQ(ln.exitCode, 4);
    EXPECT_THAT(ln.err, HasSubstr("made no link"));

    auto thumb = runTool({L"thumb", target, L"32", L"32", dir / L"t.bmp"});
    EXPECT_EQ(thumb.exitCode, 4);
    EXPECT_THAT(thumb.err, HasSubstr("no thumbnail"));
    EXPECT_FALSE(exists(dir / L"t.bmp"));
}

// The Wine wrapper's start mark: the tool makes it as it starts; one that
// the wrapper took first (a Ctrl-C before the tool answered Ctrl-C) stops
// the command before it does anything, and is removed to say so.
TEST(Tool, TheWrappersStartMarkIsMadeOrAnsweredAsCtrlC) {
    ScratchDir dir;
    const std::wstring source = dir.writeFile(L"source.txt", "data");
    struct MarkVariable {
        explicit MarkVariable(const std::wstring& path) {
            SetEnvironmentVariableW(L"WINE_RUN_STARTED_MARK", path.c_str());
        }
        ~MarkVariable() { SetEnvironmentVariableW(L"WINE_RUN_STARTED_MARK", nullptr); }
    };

    const std::wstring fresh = dir / L"fresh.mark";
    {
        MarkVariable variable(fresh);
        auto cp = runTool({L"cp", source, dir / L"copy.txt"});
        EXPECT_EQ(cp.exitCode, 0) << cp.err;
    }
    EXPECT_TRUE(exists(fresh));
    EXPECT_TRUE(exists(dir / L"copy.txt"));

    const std::wstring taken = dir.writeFile(L"taken.mark", "");
    {
        MarkVariable variable(taken);
        auto cp = runTool({L"cp", source, dir / L"stopped.txt"});
        EXPECT_EQ(cp.exitCode, 130) << cp.err;
        EXPECT_THAT(cp.err, HasSubstr("stopped with Ctrl-C before cp began: nothing was done"));
    }
    EXPECT_FALSE(exists(taken));
    EXPECT_FALSE(exists(dir / L"stopped.txt"));

    // The demonstration makes its sample tree first: it says that it stopped
    // once, not that each later step did nothing, and removes what it made.
    dir.writeFile(L"taken.mark", "");
    MarkVariable variable(taken);
    auto demo = runTool({L"demo", L"--size", L"1"});
    EXPECT_EQ(demo.exitCode, 130) << demo.err;
    EXPECT_THAT(demo.err, HasSubstr("stopped with Ctrl-C before the demonstration's first step"));
    EXPECT_THAT(demo.err, Not(HasSubstr("nothing was done")));
    EXPECT_THAT(demo.out, Not(HasSubstr("$ vantrell")));
}
