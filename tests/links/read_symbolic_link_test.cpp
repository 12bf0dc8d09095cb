// nReadSymbolicLink through the loaded DLL. Wine keeps no reparse data
// (FSCTL_GET_REPARSE_POINT always fails with 4390), so what it can show is
// tested with its own functions; symbolic links, junctions and damaged
// reparse data come from a stand-in for the system's DeviceIoControl that
// answers FSCTL_GET_REPARSE_POINT with reparse data crafted byte by byte.
#include "support/dll_test.h"
#include "support/reparse_stand_in.h"
#include "support/scratch_dir.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using testing_support::absoluteLink;
using testing_support::DllTest;
using testing_support::expectedSystemMessage;
using testing_support::kMountPointTag;
using testing_support::kSymlinkTag;
using testing_support::reparseData;
using testing_support::ReparseReply;
using testing_support::ScratchDir;

namespace {

constexpr std::size_t kBufferBytes = 16384;

ReparseReply& reply = testing_support::reparseReply();

// ---- the stand-ins for the system ------------------------------------------

// Passes CreateFileW through to the system, recording what the library asked for.
struct OpenRecord {
    std::wstring path;
    DWORD access = 0, share = 0, disposition = 0, flags = 0;
    bool securityNull = false, templateNull = false;
    HANDLE handle = nullptr;
    int calls = 0;
};
OpenRecord opened;
decltype(&CreateFileW) systemCreateFileW = nullptr;

HANDLE WINAPI recordingCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                   DWORD disposition, DWORD flags, HANDLE templateFile) {
    ++opened.calls;
    opened.path = path;
    opened.access = access;
    opened.share = share;
    opened.disposition = disposition;
    opened.flags = flags;
    opened.securityNull = security == nullptr;
    opened.templateNull = templateFile == nullptr;
    opened.handle = systemCreateFileW(path, access, share, security, disposition, flags, templateFile);
    return opened.handle;
}

// Stands in for the run-time heap: refuses blocks of one size.
std::size_t refusedSize = 0;
decltype(&std::malloc) systemMalloc = nullptr;
void* __cdecl refusingMalloc(std::size_t size) { return size == refusedSize ? nullptr : systemMalloc(size); }

bool isClosed(HANDLE h) {
    DWORD flags = 0;
    return !GetHandleInformation(h, &flags) && GetLastError() == ERROR_INVALID_HANDLE;
}

class ReadSymbolicLink : public DllTest {
protected:
    host::NativeOf<natives::nReadSymbolicLink> read = dll.native<natives::nReadSymbolicLink>();
    ScratchDir scratch;
    std::wstring file;

    void SetUp() override {
        DllTest::SetUp();
        initialise();
        file = scratch.writeFile(L"link", "not really a link");
        reply = ReparseReply{};
        opened = OpenRecord{};
    }

    host::ImportPatch standInReparseData(std::vector<unsigned char> data, DWORD returned) {
        return testing_support::standInReparseData(dll, std::move(data), returned);
    }
    host::ImportPatch standInReparseData(const std::vector<unsigned char>& data) {
        return testing_support::standInReparseData(dll, data);
    }
    host::ImportPatch recordOpen() {
        host::ImportPatch patch =
            dll.replaceImport("kernel32.dll", "CreateFileW", reinterpret_cast<void*>(&recordingCreateFileW));
        systemCreateFileW = patch.original<decltype(&CreateFileW)>();
        return patch;
    }
    host::Object* readLink(const std::wstring& path) { return read(vm.newString(testing_support::toUtf8(path))); }
};

}  // namespace

// ---- with Wine's own functions ------------------------------------------------

TEST_F(ReadSymbolicLink, FileOrFolderWithoutReparseDataGivesTheSystemsText) {
    host::ImportPatch open = recordOpen();
    for (const std::wstring& path : {file, scratch.makeDir(L"folder")}) {
        SCOPED_TRACE(testing_support::toUtf8(path));
        EXPECT_EQ(readLink(path), nullptr);
        expectThrown("java/io/IOException", expectedSystemMessage(ERROR_NOT_A_REPARSE_POINT));
        // The link itself is opened (not what it points to), folders too, and closed again.
        EXPECT_EQ(opened.path, path);
        EXPECT_EQ(opened.access, static_cast<DWORD>(FILE_READ_EA));
        EXPECT_EQ(opened.share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
        EXPECT_EQ(opened.disposition, static_cast<DWORD>(OPEN_EXISTING));
        EXPECT_EQ(opened.flags, static_cast<DWORD>(FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
        EXPECT_TRUE(opened.securityNull);
        EXPECT_TRUE(opened.templateNull);
        ASSERT_NE(opened.handle, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(isClosed(opened.handle));
    }
}

TEST_F(ReadSymbolicLink, PathThatCannotBeOpenedGivesTheSystemsText) {
    EXPECT_EQ(readLink(scratch / L"missing"), nullptr);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(readLink(scratch / L"missing\\deeper"), nullptr);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_PATH_NOT_FOUND));
}

TEST_F(ReadSymbolicLink, NullPathOrUnavailableCharacters) {
    host::ImportPatch open = recordOpen();
    EXPECT_EQ(read(nullptr), nullptr);
    expectThrown("java/lang/NullPointerException", "path");

    vm.faults.failCall(1, {"GetStringChars"});
    EXPECT_EQ(readLink(file), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");  // the VM's own, nothing added
    vm.clearPendingException();
    EXPECT_EQ(opened.calls, 0);
}

TEST_F(ReadSymbolicLink, HeapFailuresBecomeOutOfMemoryErrors) {
    host::ImportPatch open = recordOpen();
    host::ImportPatch heap = dll.replaceImport("msvcrt.dll", "malloc", reinterpret_cast<void*>(&refusingMalloc));
    systemMalloc = heap.original<decltype(&std::malloc)>();

    refusedSize = kBufferBytes;
    EXPECT_EQ(readLink(file), nullptr);
    expectThrown("java/lang/OutOfMemoryError", "Cannot allocate reparse data buffer");
    EXPECT_TRUE(isClosed(opened.handle));

    // A path too long for the library's inline copy needs a heap block of its own.
    const std::wstring longPath = scratch / std::wstring(300, L'x');
    refusedSize = (longPath.size() + 1) * sizeof(wchar_t);
    opened.calls = 0;
    EXPECT_EQ(readLink(longPath), nullptr);
    expectThrown("java/lang/OutOfMemoryError", "Cannot allocate path buffer");
    EXPECT_EQ(opened.calls, 0);
}

// ---- stand-in: the system's DeviceIoControl with crafted reparse data ---------

TEST_F(ReadSymbolicLink, StandInReparseDataGivesTheSubstituteNameOrTheReason) {
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
        const char* exception;  // null: the name is returned
        std::u16string expected;
    } cases[] = {
        {"absolute link: the substitute name with its prefix",
         absoluteLink(u"\\??\\C:\\data\\target", u"C:\\data\\target"), nullptr, u"\\??\\C:\\data\\target"},
        {"relative link stored print name first: read at its offset, as stored",
         reparseData(kSymlinkTag, 12, 18, 0, 12, 1, {u"print!", u"..\\target"}), nullptr, u"..\\target"},
        {"name with a NUL and a lone surrogate, stored as is", absoluteLink(std::u16string(u"a\0b\xD800", 4), u""),
         nullptr, std::u16string(u"a\0b\xD800", 4)},
        {"empty substitute name", absoluteLink(u"", u"p"), nullptr, u""},
        {"junction (mount point)", reparseData(kMountPointTag, 0, 8, 10, 8, 0, {u"\\??\\C:", u"C:"}),
         "Not a symbolic link", u""},
        {"a tag that is not the system's", reparseData(0x0000000C, 0, 8, 8, 8, 0, {u"\\??\\", u"C:\\x"}),
         "Not a link or reparse point", u""},
        {"a tag of the system's other than a link", reparseData(0x80000017, 0, 8, 8, 8, 0, {u"\\??\\", u"C:\\x"}),
         "Not a symbolic link", u""},
        {"odd substitute offset", reparseData(kSymlinkTag, 1, 8, 0, 8, 0, {u"\\??\\C:\\x", u""}),
         "Invalid symbolic link offset/length", u""},
        {"odd substitute length", reparseData(kSymlinkTag, 0, 7, 0, 8, 0, {u"\\??\\C:\\x", u""}),
         "Invalid symbolic link offset/length", u""},
        {"name past the returned bytes", reparseData(kSymlinkTag, 0, 18, 0, 16, 0, {u"\\??\\C:\\x", u""}),
         "Invalid symbolic link offset/length", u""},
        {"largest offset and length", reparseData(kSymlinkTag, 0xFFFE, 0xFFFE, 0, 0, 0, {u"x", u""}),
         "Invalid symbolic link offset/length", u""},
    };
    host::ImportPatch open = recordOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ImportPatch system = standInReparseData(c.data);
        host::Object* result = readLink(file);
        EXPECT_EQ(reply.calls, 1);
        EXPECT_EQ(reply.handle, opened.handle);
        EXPECT_TRUE(reply.inNull);
        EXPECT_EQ(reply.inSize, 0u);
        EXPECT_EQ(reply.outSize, kBufferBytes);
        EXPECT_TRUE(reply.overlappedNull);
        EXPECT_TRUE(isClosed(opened.handle));
        if (c.exception) {
            EXPECT_EQ(result, nullptr);
            expectThrown("java/io/IOException", c.exception);
        } else {
            expectNothingPending();
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->chars, c.expected);
        }
        reply.calls = 0;
    }
}

// For every returned length from 0 to 16384 the stand-in writes the whole
// of one valid link into the buffer but reports only `length` bytes: a
// reader that looked past the returned bytes would find a link where there
// is none.
TEST_F(ReadSymbolicLink, EveryReturnedLengthIsHonoured) {
    const std::vector<unsigned char> link = absoluteLink(u"\\??\\C:\\t", u"");  // 36 bytes
    std::vector<unsigned char> buffer = link;
    buffer.resize(kBufferBytes, 0);
    host::ImportPatch system = standInReparseData(buffer, 0);
    int failures = 0;
    for (DWORD length = 0; length <= kBufferBytes && failures < 5; ++length) {
        reply.returned = length;
        host::Object* result = readLink(file);
        std::string expected = length < 4             ? "Not a link or reparse point"
                               : length < link.size() ? "Invalid symbolic link offset/length"
                                                      : "";
        std::string got =
            result ? "name " + testing_support::toUtf8(std::wstring(result->chars.begin(), result->chars.end()))
                   : vm.pendingMessage();
        vm.clearPendingException();
        if (expected.empty()) expected = "name \\??\\C:\\t";
        if (got != expected) {
            ++failures;
            ADD_FAILURE() << "returned length " << length << ": " << got << ", expected " << expected;
        }
    }

    // A name that ends exactly at the end of the buffer, and a count beyond the buffer.
    const std::u16string longName(static_cast<std::size_t>((kBufferBytes - 20) / 2), u'n');
    reply.data = reparseData(kSymlinkTag, 0, static_cast<unsigned>(longName.size() * 2), 0, 0, 0, {longName, u""});
    reply.returned = static_cast<DWORD>(reply.data.size());
    host::Object* result = readLink(file);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->chars, longName);
    reply.returned = 0xFFFF;
    reply.data = reparseData(kSymlinkTag, 0, 0xFFFE, 0, 0, 0, {longName, u""});
    EXPECT_EQ(readLink(file), nullptr);
    expectThrown("java/io/IOException", "Invalid symbolic link offset/length");
}
