// vantrell.exe as a user runs it: output, --json and exit codes.
#include "tool_process.h"

#include "support/dll_test.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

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

TEST(Tool, PendingExceptionIsPrintedWithItsDottedClassName) {
    ScratchDir dir;
    const std::wstring missing = dir / L"missing.txt";
    const std::string message = testing_support::expectedSystemMessage(ERROR_FILE_NOT_FOUND);

    auto text = runTool({L"stat", missing});
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_EQ(text.err, "java.io.IOException: " + message + "\n");
    EXPECT_EQ(text.out, "");

    auto json = runTool({L"stat", missing, L"--json"});
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_EQ(json.out, "{\"error\":{\"class\":\"java.io.IOException\",\"message\":\"" + message + "\"}}\n");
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

    auto attrib = runTool({L"attrib", file, L"+h", L"+r", L"--json"});
    EXPECT_EQ(attrib.exitCode, 0) << attrib.err;
    EXPECT_THAT(attrib.out, HasSubstr("\"flags\":[\"hidden\",\"archive\",\"read-only\"]"));
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(runTool({L"attrib", file, L"-r", L"-h"}).exitCode, 0);

    auto touch = runTool({L"touch", file, L"--time", L"2020-01-02T03:04:05.678Z", L"--modified", L"--json"});
    EXPECT_EQ(touch.exitCode, 0) << touch.err;
    EXPECT_THAT(touch.out, HasSubstr("\"modified\":\"2020-01-02T03:04:05.678Z\",\"modifiedMillis\":1577934245678"));
}

TEST(Tool, CommandLineMistakesAndHelp) {
    struct Case {
        std::vector<std::wstring> args;
        int exitCode;
        const char* text;
    };
    const Case cases[] = {
        {{L"frobnicate"}, 2, "no command frobnicate"},
        {{L"stat"}, 2, "one PATH expected"},
        {{L"stat", L"x", L"--bogus"}, 2, "unknown option --bogus"},
        {{L"thumb", L"x", L"wide", L"1"}, 2, "FILE WIDTH HEIGHT"},
        {{L"stat", L"--help"}, 0, "usage: vantrell stat PATH [--ex]"},
        {{L"--help"}, 0, "cmp FILE1 FILE2"},
    };
    for (const Case& c : cases) {
        auto r = runTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << toUtf8(c.args[0]);
        EXPECT_THAT(r.out + r.err, HasSubstr(c.text));
    }
}

TEST(Tool, ADllWithoutTheNativeIsNamed) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    auto r = runTool({L"--dll", std::wstring(system) + L"\\kernel32.dll", L"stat", L"C:\\x"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_THAT(r.err, HasSubstr("this DLL has no nInitStatic"));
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

TEST(Tool, TrashRefusesWhereWineWouldDeleteForGood) {
    if (!underWine()) GTEST_SKIP() << "the refusal concerns Wine's recycle bin only";
    ScratchDir dir;
    const std::wstring file = dir.writeFile(L"keep.txt", "keep");
    SetEnvironmentVariableW(L"XDG_DATA_HOME", L"/nonexistent/vantrell-data");
    auto refused = runTool({L"trash", file});
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_THAT(refused.err, HasSubstr("Wine would delete"));
    EXPECT_TRUE(exists(file));

    const std::wstring data = dir.makeDir(L"data");
    SetEnvironmentVariableW(L"XDG_DATA_HOME", testing_support::toWide(unixPathOf(data)).c_str());
    auto moved = runTool({L"trash", file, L"--json"});
    SetEnvironmentVariableW(L"XDG_DATA_HOME", nullptr);
    EXPECT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_THAT(moved.out, HasSubstr("\"moved\":true"));
    EXPECT_FALSE(exists(file));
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
