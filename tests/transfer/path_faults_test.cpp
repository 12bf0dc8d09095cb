// Paths that once named another file than the caller's: a zero unit that
// ended the path early, names the ordinary Win32 form rewrites (a trailing
// dot, a reserved device name inside a folder), and devices given where a
// disk file is read or written.
#include "transfer_fixture.h"

#include "app_classes.h"

#include "support/listening_pipe.h"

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
        const jlong moved =
            (move ? moveFile : copyFile)(chars(source), chars(victim + L'\0' + L".partial"), false, nullptr);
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

// The device-namespace spellings of a drive path (\\.\C:\..., //./C:/...,
// and with ".." inside the literal form) name the written entry: victim.
// beside victim, and a name that does not exist beside one that does.
TEST_F(PathFaults, DeviceNamespaceSpellingsOfADrivePathNameTheWrittenEntry) {
    const std::wstring plain = scratch.writeFile(L"victim", "twenty bytes, plain.");
    const std::wstring dotted = writeLiteral(L"victim.", "dot");
    scratch.writeFile(L"gap", "gap file");
    std::wstring slashed = scratch / L"victim.";
    for (wchar_t& c : slashed) c = c == L'\\' ? L'/' : c;
    const std::wstring folder = scratch.path();
    const std::wstring up = folder.substr(folder.rfind(L'\\'));  // \vantrell-test-...
    const std::wstring spellings[] = {
        L"\\\\.\\" + dotted,
        L"//./" + slashed,
        L"\\\\.\\" + folder + L"\\.\\victim.",
        L"\\\\?\\" + folder + L"\\..\\" + up.substr(1) + L"\\victim.",
        L"\\\\.\\" + folder.substr(0, 2) + L"\\..\\" + folder.substr(3) + L"\\victim.",
    };
    auto query = dll.native<natives::nGetFileInfo>();
    auto update = dll.native<natives::nSetFileInfo>();
    const std::wstring copied = scratch / L"copied";
    const std::wstring replacement = scratch.writeFile(L"replacement", "NEW");
    for (const std::wstring& spelling : spellings) {
        SCOPED_TRACE(testing_support::toUtf8(spelling));
        const host::FileRecord record = host::readFileRecord(query(chars(spelling), chars(L"victim."), jint(0)));
        expectNothingPending();
        EXPECT_EQ(record.size, 3);
        EXPECT_EQ(copyFile(chars(spelling), chars(copied), false, nullptr), 3);
        expectNothingPending();
        EXPECT_EQ(readFile(copied), "dot");
        EXPECT_EQ(compare(chars(spelling), chars(plain), nullptr), JNI_FALSE);
        expectNothingPending();
        EXPECT_EQ(copyFile(chars(replacement), chars(spelling), false, nullptr), 3);
        expectNothingPending();
        EXPECT_EQ(readLiteral(dotted), "NEW");
        update(chars(spelling), jint(0x01), 0, 0, 0, jint(0x16d0000));  // read-only
        expectNothingPending();
        EXPECT_FALSE(GetFileAttributesW(plain.c_str()) & FILE_ATTRIBUTE_READONLY);
        EXPECT_TRUE(GetFileAttributesW((L"\\\\?\\" + dotted).c_str()) & FILE_ATTRIBUTE_READONLY);
        update(chars(spelling), jint(0x01), 0, 0, 0, jint(0x1ff0000));  // writable again
        expectNothingPending();
        EXPECT_FALSE(GetFileAttributesW((L"\\\\?\\" + dotted).c_str()) & FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(moveFile(chars(spelling), chars(copied), false, nullptr), 3);
        expectNothingPending();
        EXPECT_EQ(readFile(plain), "twenty bytes, plain.");
        EXPECT_EQ(moveFile(chars(copied), chars(L"\\\\?\\" + dotted), false, nullptr), 3);
        expectNothingPending();
        writeLiteral(L"victim.", "dot");
    }
    // A name that does not exist is not its neighbour without the space.
    EXPECT_EQ(query(chars(L"\\\\.\\" + (scratch / L"gap ")), chars(L"gap "), jint(0)), nullptr);
    expectThrown("java/io/IOException", testing_support::expectedSystemMessage(ERROR_FILE_NOT_FOUND));
    // The listing's names joined to the folder as the caller wrote it name
    // the same entries.
    auto list = dll.native<natives::nListFileInfos>();
    host::Object* records = list(chars(L"\\\\.\\" + folder + L"\\victim*"), jint(0), nullptr, jint(10));
    expectNothingPending();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->elements.size(), 2u);
    for (host::Object* e : records->elements) {
        const host::FileRecord listed = host::readFileRecord(e);
        const std::wstring again = L"\\\\.\\" + folder + L"\\" + testing_support::toWide(listed.name);
        EXPECT_EQ(host::readFileRecord(query(chars(again), chars(L"again"), jint(0))).size, listed.size) << listed.name;
        expectNothingPending();
    }
}

// A pipe server of the test's own that counts the clients it sees: ".."
// after the drive of a device-namespace path never climbs to the pipes,
// and no device probe connects.
TEST_F(PathFaults, DotDotAfterADevicePathsDriveOpensNoPipeOrDevice) {
    const std::wstring name = L"vantrell-dotdot-" + std::to_wstring(GetCurrentProcessId());
    testing_support::ListeningPipe pipe(name);
    ASSERT_TRUE(pipe.ready());
    const std::wstring file = scratch.writeFile(L"file.bin", "bytes");
    const std::wstring drive = file.substr(0, 2);
    // Each spelling with the entry its names give, ".." stopping at the
    // drive's root: a copy onto it may make that file, and nothing else.
    const struct {
        std::wstring spelling, names;
    } spellings[] = {
        {L"\\\\.\\" + drive + L"\\..\\pipe\\" + name, L"pipe\\" + name},
        {L"//./" + drive + L"/../../pipe/" + name, L"pipe\\" + name},
        {L"\\\\?\\" + drive + L"\\..\\pipe\\" + name, L"pipe\\" + name},
        {L"\\\\.\\" + drive + L"\\..\\NUL", L"NUL"},
        {L"\\\\.\\" + drive + L"\\..\\" + drive, drive},
        {L"\\\\.\\" + drive + L"\\..\\PhysicalDrive0", L"PhysicalDrive0"},
    };
    for (const auto& s : spellings) {
        SCOPED_TRACE(testing_support::toUtf8(s.spelling));
        const std::wstring written = L"\\\\?\\" + drive + L"\\" + s.names;
        EXPECT_EQ(copyFile(chars(s.spelling), chars(scratch / L"from-pipe"), false, nullptr), 0);
        vm.clearPendingException();
        EXPECT_EQ(compare(chars(s.spelling), chars(file), nullptr), JNI_FALSE);
        vm.clearPendingException();
        EXPECT_EQ(compare(chars(file), chars(s.spelling), nullptr), JNI_FALSE);
        vm.clearPendingException();
        if (copyFile(chars(file), chars(s.spelling), false, nullptr) == 5) {
            EXPECT_EQ(readFile(written), "bytes");
            DeleteFileW(written.c_str());
        }
        vm.clearPendingException();
        EXPECT_FALSE(pipe.sawClient());
        EXPECT_FALSE(exists(scratch / L"from-pipe"));
    }
}

// A colon separates only a drive letter from what follows: a reserved name
// with a colon or a stream after it is still the device.
TEST_F(PathFaults, EverySpellingOfAReservedNameIsADevice) {
    auto query = dll.native<natives::nGetFileInfo>();
    const std::string refused = testing_support::expectedSystemMessage(ERROR_NOT_SUPPORTED);
    const std::string copyRefused = testing_support::expectedSystemMessage(ERROR_NOT_SUPPORTED, "CopyFile failed");
    const std::wstring file = scratch.writeFile(L"file.bin", "bytes");
    for (const std::wstring device :
         {L"NUL:", L"nul:x", L"con:", L"CONIN$:", L"nul.txt:s", L"C:nul:", L"sub\\aux:", L"C:com1.log:x"}) {
        SCOPED_TRACE(testing_support::toUtf8(device));
        EXPECT_EQ(query(chars(device), chars(L"device"), jint(0)), nullptr);
        expectThrown("java/io/IOException", refused);
        EXPECT_EQ(copyFile(chars(file), chars(device), false, nullptr), 0);
        expectThrown("java/io/IOException", copyRefused);
        EXPECT_EQ(compare(chars(device), chars(file), nullptr), JNI_FALSE);
        expectThrown("java/io/IOException", "Cannot open file 1");
    }
}

// A listing pattern without a wildcard names one entry: some systems'
// matching (Wine's) also gives the neighbour whose name differs by trailing
// dots. And the recycle bin takes no name before a trailing separator (the
// shell answered success and recycled nothing).
TEST_F(PathFaults, AnExactPatternListsThatNameAndTheRecycleBinNeedsAName) {
    scratch.writeFile(L"victim", "plain");
    writeLiteral(L"victim.", "dot");
    auto list = dll.native<natives::nListFileInfos>();
    for (const std::wstring& pattern :
         {L"\\\\?\\" + scratch / L"VICTIM.", L"\\\\?\\" + scratch / L"victim..", L"\\\\.\\" + scratch / L"Victim."}) {
        SCOPED_TRACE(testing_support::toUtf8(pattern));
        host::Object* records = list(chars(pattern), jint(0), nullptr, jint(10));
        expectNothingPending();
        ASSERT_NE(records, nullptr);
        for (host::Object* e : records->elements) EXPECT_NE(host::readFileRecord(e).name, "victim");
    }
    const std::wstring folder = scratch.makeDir(L"folder");
    EXPECT_EQ(moveToTrash(chars(folder + L"\\")), JNI_FALSE);
    expectNothingPending();
    EXPECT_TRUE(exists(folder));
}

// A path from the current drive's root names what it names there, in either
// separator (Wine reads /name as a Unix path, Z:\name).
TEST_F(PathFaults, APathFromTheRootIsUnderTheCurrentDrive) {
    const std::wstring file = scratch.writeFile(L"rooted", "from the root");
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.path().c_str()));
    std::wstring slashed = file.substr(2);
    for (wchar_t& c : slashed) c = c == L'\\' ? L'/' : c;
    auto query = dll.native<natives::nGetFileInfo>();
    for (const std::wstring& spelling : {file.substr(2), slashed}) {
        SCOPED_TRACE(testing_support::toUtf8(spelling));
        EXPECT_EQ(host::readFileRecord(query(chars(spelling), chars(L"rooted"), jint(0))).size, 13);
        expectNothingPending();
        EXPECT_EQ(copyFile(chars(spelling), chars(scratch / L"copied"), false, nullptr), 13);
        expectNothingPending();
    }
    SetCurrentDirectoryW(L"C:\\");
}

// A device or a pipe is no file whose times, link or changes there are:
// the update, the link read and the watch refuse one by its form, and a
// pipe server of the test's own sees no client.
TEST_F(PathFaults, NoNativeOpensAPipeOrDeviceItIsGiven) {
    const std::wstring name = L"vantrell-given-" + std::to_wstring(GetCurrentProcessId());
    testing_support::ListeningPipe pipe(name);
    ASSERT_TRUE(pipe.ready());
    const std::string refused = testing_support::expectedSystemMessage(ERROR_NOT_SUPPORTED);
    for (const std::wstring& device : {L"\\\\.\\pipe\\" + name, L"//./pipe/" + name, L"\\\\?\\pipe\\" + name,
                                       std::wstring(L"NUL:"), std::wstring(L"\\\\.\\C:")}) {
        SCOPED_TRACE(testing_support::toUtf8(device));
        dll.native<natives::nSetFileInfo>()(chars(device), jint(0x04), jlong(1300000000000LL), 0, 0, 0);
        expectThrown("java/io/IOException", refused);
        EXPECT_EQ(dll.native<natives::nReadSymbolicLink>()(chars(device)), nullptr);
        expectThrown("java/io/IOException", refused);
        EXPECT_EQ(dll.native<natives::nFindFirstChangeNotification>()(chars(device), false, jint(1)), -1);
        expectThrown("java/io/IOException", refused);
        EXPECT_FALSE(pipe.sawClient());
    }
}
