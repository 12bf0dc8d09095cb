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
    EXPECT_THAT(text.out, HasSubstr("perms     rwxrwxrwx"));

    auto json = runTool({L"--json", L"stat", file, L"--ex"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"name\":\"five.txt\",\"type\":\"file\",\"size\":5,"));
    EXPECT_THAT(json.out, HasSubstr("\"flags\":[\"archive\"]"));
    EXPECT_THAT(json.out, HasSubstr("\"owner\":{\"sid\":\"S-1-"));
    EXPECT_THAT(json.out, HasSubstr("\"accessedMillis\":"));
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

    auto text = runTool({L"ls", dir.path(), L"--ex"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_THAT(text.out, HasSubstr("3 entries in " + toUtf8(dir.path())));
    EXPECT_THAT(text.out + text.err, Not(HasSubstr("\r"))) << "no live count without a terminal";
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
    EXPECT_THAT(different.out, HasSubstr("different"));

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

    auto touch = runTool({L"touch", file, L"--time", L"2020-01-02T03:04:05.678Z", L"--modified", L"--json"});
    EXPECT_EQ(touch.exitCode, 0) << touch.err;
    EXPECT_THAT(touch.out, HasSubstr("\"modified\":\"2020-01-02T03:04:05.678Z\",\"modifiedMillis\":1577934245678"));
}

// Every argument is checked before a native runs: exit code 2 and what is wrong.
TEST(Tool, CommandLineMistakesAreNamed) {
    expectCases({
        {{L"frobnicate"}, 2, "vantrell: no command frobnicate"},
        {{L"help", L"frobnicate"}, 2, "no command frobnicate"},
        {{L"stat"}, 2, "vantrell stat: one PATH expected"},
        {{L"stat", L"a", L"b"}, 2, "one PATH expected"},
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
        {{L"touch", L"f", L"--millis", L"99999999999999999999"}, 2, "--millis wants a whole number"},
        {{L"attrib", L"f", L"+r", L"-r"}, 2, "+r and -r contradict each other"},
        {{L"attrib", L"f", L"-H", L"+h"}, 2, "+h and -h contradict each other"},
        {{L"attrib", L"f", L"+x"}, 2, "unknown attribute +x"},
        {{L"attrib"}, 2, "one PATH expected"},
        {{L"ln", L"-s", L"a", L"b", L"--dir", L"--file"}, 2, "--dir and --file contradict each other"},
        {{L"ln", L"a", L"b"}, 2, "give -s"},
        {{L"cmp", L"a"}, 2, "FILE1 and FILE2 expected"},
        {{L"menu", L"C:\\a\\x", L"C:\\b\\y"}, 2, "the PATHs must lie in one folder"},
        {{L"natives", L"extra"}, 2, "no arguments expected"},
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
    const std::wstring tooLong = dir.path() + L"\\" + std::wstring(300 - dir.path().size() - 1, L'n');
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
        {{L"trash", L""}, 2, "PATH is empty"},
        {{L"trash", tooLong}, 1, "paths of 260 characters or more never reach the shell; this one has 300"},
        {{L"thumb", folder, L"32", L"32"}, 2, toUtf8(folder) + " is a folder; thumb wants a file"},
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
        {{L"ls", only}, 0, "1 entry in " + toUtf8(only)},
        {{L"cmp", file, small}, 1, "different: sizes 293.0 KiB (300000 bytes) and 300 bytes"},
        {{L"cp", file, dir / L"copy.bin"}, 0, "copied 293.0 KiB (300000 bytes) to"},
        {{L"mv", dir / L"copy.bin", dir / L"renamed.bin"},
         0,
         "renamed " + toUtf8(dir / L"copy.bin") + " to " + toUtf8(dir / L"renamed.bin") + ", 293.0 KiB (300000 bytes)"},
    });
    auto rename = runTool({L"mv", dir / L"renamed.bin", dir / L"again.bin"});
    EXPECT_THAT(rename.out + rename.err, Not(HasSubstr("progress"))) << "a rename has no progress to speak of";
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

    auto watch = runTool({L"watch", dir.path(), L"--subtree", L"--timeout", L"1"});
    EXPECT_EQ(watch.exitCode, 0) << watch.err;
    EXPECT_EQ(occurrences(watch.err, "Wine reports changes in the watched folders themselves only"), 1u) << watch.err;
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
    const std::wstring xdg = testing_support::toWide(unixPathOf(data));
    struct Row {
        const wchar_t* xdgDataHome;
        bool moved;
    };
    const Row rows[] = {
        {L"/nonexistent/vantrell-data", false},
        {xdg.c_str(), true},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::wstring name = L"item" + std::to_wstring(++n) + L".txt";
        const std::wstring file = dir.writeFile(name, "keep");
        EnvironmentVariable xdgVariable(L"XDG_DATA_HOME", row.xdgDataHome);
        auto r = runTool({L"trash", file, L"--json"});
        if (row.moved) {
            EXPECT_EQ(r.exitCode, 0) << n << ": " << r.out << r.err;
            EXPECT_THAT(r.out, HasSubstr("\"moved\":true")) << n;
            EXPECT_TRUE(exists(data + L"\\Trash\\files\\" + name)) << n << ": in the trash folder Wine uses";
        } else {
            EXPECT_EQ(r.exitCode, 4) << n << ": " << r.out << r.err;
            EXPECT_THAT(r.out, HasSubstr("Wine would delete")) << n;
            EXPECT_TRUE(exists(file)) << n;
        }
    }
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
