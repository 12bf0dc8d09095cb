// Paths that once named another file than the caller's: a zero unit that
// ended the path early, names the ordinary Win32 form rewrites (a trailing
// dot, a reserved device name inside a folder), and devices given where a
// disk file is read or written.
#include "transfer_fixture.h"

#include <gtest/gtest.h>

#include <string>

using transfer_test::exists;
using transfer_test::readFile;

namespace {

class PathFaults : public transfer_test::TransferTest {
protected:
    host::Object* chars(const std::wstring& text) { return vm.newString(std::u16string(text.begin(), text.end())); }
    // Files whose names the ordinary form rewrites are made through the
    // literal form.
    std::wstring writeLiteral(const std::wstring& name, const std::string& bytes) {
        const std::wstring path = scratch / name;
        HANDLE h = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << testing_support::toUtf8(path);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        return path;
    }
    std::string readLiteral(const std::wstring& path) { return readFile(L"\\\\?\\" + path); }
};

TEST_F(PathFaults, AZeroInsideADestinationOverwritesNothing) {
    const std::wstring victim = scratch.writeFile(L"victim.txt", "precious");
    const std::wstring source = scratch.writeFile(L"new.bin", "replacement");
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const jlong moved = (move ? moveFile : copyFile)(chars(source), chars(victim + L'\0' + L".partial"), false,
                                                        nullptr);
        EXPECT_EQ(moved, 0);
        expectThrown("java/lang/IllegalArgumentException", "Invalid input path");
        EXPECT_EQ(readFile(victim), "precious");
        EXPECT_TRUE(exists(source));
    }
}

TEST_F(PathFaults, AZeroInsideAComparedPathIsNoOtherFile) {
    const std::wstring a = scratch.writeFile(L"a.bin", "same bytes");
    const std::wstring b = scratch.writeFile(L"b.bin", "same bytes");
    EXPECT_EQ(compare(chars(a), chars(b + L'\0' + L"-missing"), nullptr), JNI_FALSE);
    expectThrown("java/lang/IllegalArgumentException", "Invalid path 2");
    EXPECT_EQ(compare(chars(a + L'\0' + L"-missing"), chars(b), nullptr), JNI_FALSE);
    expectThrown("java/lang/IllegalArgumentException", "Invalid path 1");
}

TEST_F(PathFaults, TwoFilesCalledNulAreComparedByTheirBytes) {
    scratch.makeDir(L"one");
    scratch.makeDir(L"two");
    scratch.makeDir(L"three");
    const std::wstring one = writeLiteral(L"one\\nul", "first file");
    const std::wstring two = writeLiteral(L"two\\nul", "other file");
    const std::wstring three = writeLiteral(L"three\\nul", "first file");
    EXPECT_EQ(compare(chars(one), chars(two), nullptr), JNI_FALSE);
    expectNothingPending();
    EXPECT_EQ(compare(chars(one), chars(three), nullptr), JNI_TRUE);
    expectNothingPending();
}

TEST_F(PathFaults, ATrailingDotNamesThatFileOrNothing) {
    const std::wstring plain = scratch.writeFile(L"victim", "plain");
    const std::wstring dotted = writeLiteral(L"victim.", "dotted");
    // The recycle bin's shell reads only the ordinary form: refused.
    EXPECT_EQ(moveToTrash(chars(dotted)), JNI_FALSE);
    expectNothingPending();
    EXPECT_EQ(readFile(plain), "plain");
    EXPECT_EQ(readLiteral(dotted), "dotted");
    // Copy and move name it at both ends.
    const std::wstring copied = scratch / L"copied.";
    EXPECT_EQ(copyFile(chars(dotted), chars(copied), true, nullptr), 6);
    expectNothingPending();
    EXPECT_EQ(readLiteral(copied), "dotted");
    EXPECT_EQ(moveFile(chars(copied), chars(plain), false, nullptr), 6);
    expectNothingPending();
    EXPECT_EQ(readFile(plain), "dotted");
    EXPECT_EQ(compare(chars(dotted), chars(plain), nullptr), JNI_TRUE);
    expectNothingPending();
}

// Reading a console blocks, a pipe may never answer, a raw disk is no file;
// writing one writes the device.
TEST_F(PathFaults, DevicesAndPipesAreNoFilesToCopyMoveOrCompare) {
    const std::wstring file = scratch.writeFile(L"file.bin", "bytes");
    const std::string copyRefused = testing_support::expectedSystemMessage(ERROR_NOT_SUPPORTED, "CopyFile failed");
    const std::string moveRefused = testing_support::expectedSystemMessage(ERROR_NOT_SUPPORTED, "MoveFile failed");
    for (const std::wstring device : {L"NUL", L"nul", L"CON", L"CONIN$", L"COM1", L"lpt1.txt", L"\\\\.\\nul",
                                      L"\\\\.\\PhysicalDrive0", L"\\\\.\\C:", L"\\\\.\\pipe\\vantrell-none"}) {
        SCOPED_TRACE(testing_support::toUtf8(device));
        EXPECT_EQ(copyFile(chars(file), chars(device), false, nullptr), 0);
        expectThrown("java/io/IOException", copyRefused);
        EXPECT_EQ(copyFile(chars(device), chars(scratch / L"from-device"), false, nullptr), 0);
        expectThrown("java/io/IOException", copyRefused);
        EXPECT_EQ(moveFile(chars(file), chars(device), false, nullptr), 0);
        expectThrown("java/io/IOException", moveRefused);
        EXPECT_EQ(compare(chars(device), chars(device), nullptr), JNI_FALSE);
        expectThrown("java/io/IOException", "Cannot open file 1");
        EXPECT_EQ(compare(chars(file), chars(device), nullptr), JNI_FALSE);
        expectThrown("java/io/IOException", "Cannot open file 2");
        EXPECT_FALSE(exists(scratch / L"from-device"));
        EXPECT_EQ(readFile(file), "bytes");
    }
}

}  // namespace
