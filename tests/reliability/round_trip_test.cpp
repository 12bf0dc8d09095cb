// The round trip: every name the listing returns, joined to its folder
// with a backslash, names that same entry in every native that takes a
// path, or is refused; never another file. The folder is made from the
// Linux side (hostile_names.sh, run by a ctest fixture), with names the
// ordinary Win32 form rewrites (victim. beside victim, trail  beside
// trail, nul, con.txt, aux, com1, lpt1, conin$, ..., folders dir. beside
// dir and con) and a path longer than 260 characters. Every file's size is
// its own, so each check can tell which file a native reached. The test
// reads and writes the files itself through the literal \\?\ form.
#include "app_classes.h"

#include "support/dll_test.h"
#include "support/link_stand_in.h"
#include "support/scratch_dir.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using testing_support::toUtf8;
using testing_support::toWide;

namespace {

std::wstring literal(const std::wstring& path) {
    return path.compare(0, 4, L"\\\\?\\") == 0 ? path : L"\\\\?\\" + path;
}

// A file's bytes, or "<unreadable>".
std::string readExactly(const std::wstring& path) { return testing_support::readFile(literal(path), "<unreadable>"); }

void writeExactly(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(literal(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << toUtf8(path);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

bool existsExactly(const std::wstring& path) {
    return GetFileAttributesW(literal(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A name the ordinary form rewrites, by the rules the test knows: a
// trailing dot or space, or a reserved device name with or without an
// extension.
bool rewrittenName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    if (name.back() == L'.' || name.back() == L' ') return true;
    std::string stem = toUtf8(name.substr(0, name.find(L'.')));
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$", "com1", "lpt1"}) {
        if (stem == device) return true;
    }
    return false;
}

// ---- stand-ins for the system ----------------------------------------------

const std::vector<testing_support::LinkRequest>& linkRequests = testing_support::LinkStandIn::requests();

// The system's CreateFileW, recording every path the DLL opens.
std::vector<std::wstring> openedPaths;
decltype(&CreateFileW) systemCreateFileW = nullptr;
HANDLE WINAPI recordingCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                   DWORD disposition, DWORD flags, HANDLE templateFile) {
    openedPaths.push_back(path);
    return systemCreateFileW(path, access, share, security, disposition, flags, templateFile);
}

struct Entry {
    std::wstring name, path;
    bool folder = false;
    jlong size = 0;
};

class RoundTrip : public testing_support::DllTest {
protected:
    void SetUp() override {
        DllTest::SetUp();
        const char* folder = std::getenv("VANTRELL_TEST_HOSTILE_NAMES");
        if (!folder) GTEST_SKIP() << "needs the folder of hostile_names.sh: run it through ctest";
        base_ = L"Z:" + toWide(folder);
        for (wchar_t& c : base_) {
            if (c == L'/') c = L'\\';
        }
        initialise();
    }

    host::Object* str(const std::wstring& text) { return vm.newString(std::u16string(text.begin(), text.end())); }

    // The folder's entries as the library lists them.
    std::vector<Entry> list(const std::wstring& folder) {
        host::Object* records = dll.native<natives::nListFileInfos>()(str(folder + L"\\*"), 0, nullptr, 100);
        expectNothingPending();
        std::vector<Entry> entries;
        if (!records) return entries;
        for (host::Object* e : records->elements) {
            const host::FileRecord r = host::readFileRecord(e);
            const std::wstring name = toWide(r.name);
            entries.push_back({name, folder + L"\\" + name, (r.mode & 1) != 0, r.size});
        }
        return entries;
    }

    void checkFile(const Entry& e);
    void checkFolder(const Entry& e);
    // Sets the entry's modification time through the DLL and reads it back
    // from the system.
    void checkModifiedTime(const Entry& e, jlong when);
    // The last native: the recycle bin takes the entry, or refuses it and
    // the entry stays.
    void checkRecycleBin(const Entry& e, bool refused);

    std::wstring base_;
    testing_support::ScratchDir scratch;
    int round_ = 0;
};

void RoundTrip::checkFile(const Entry& e) {
    const std::string bytes = readExactly(e.path);
    ASSERT_EQ(jlong(bytes.size()), e.size);
    ++round_;

    host::FileRecord record =
        host::readFileRecord(dll.native<natives::nGetFileInfo>()(str(e.path), str(e.name), jint(0x20)));
    expectNothingPending();
    EXPECT_EQ(record.size, e.size);
    EXPECT_NE(record.owner, nullptr) << "the owner is read from the file itself";

    const std::wstring same = scratch / L"same";
    writeExactly(same, bytes);
    auto compare = dll.native<natives::nCompareByteByByte>();
    EXPECT_EQ(compare(str(e.path), str(same), nullptr), JNI_TRUE);
    expectNothingPending();
    EXPECT_EQ(compare(str(same), str(e.path), nullptr), JNI_TRUE);
    expectNothingPending();

    {
        host::ImportPatch opens =
            dll.replaceImport("KERNEL32.dll", "CreateFileW", reinterpret_cast<void*>(&recordingCreateFileW));
        systemCreateFileW = opens.original<decltype(&CreateFileW)>();
        openedPaths.clear();
        EXPECT_EQ(dll.native<natives::nReadSymbolicLink>()(str(e.path)), nullptr);
        EXPECT_EQ(vm.pendingClassName(), "java/io/IOException") << "no reparse data in a plain file";
        vm.clearPendingException();
        ASSERT_EQ(openedPaths.size(), 1u);
        EXPECT_EQ(readExactly(openedPaths[0]), bytes) << "the link read opened another file";
    }

    testing_support::LinkStandIn::clear();
    dll.native<natives::nCreateSymbolicLink>()(str(e.path), str(e.path), false);
    testing_support::DllTest::expectThrown("java/io/IOException",
                                           testing_support::expectedSystemMessage(ERROR_ALREADY_EXISTS));
    ASSERT_EQ(linkRequests.size(), 1u);
    EXPECT_EQ(readExactly(linkRequests[0].link), bytes) << "the link end named another file";
    EXPECT_EQ(readExactly(linkRequests[0].target), bytes) << "the target named another file";

    checkModifiedTime(e, 1500000000000LL + round_ * 1000);
    dll.native<natives::nSetFileInfo>()(str(e.path), jint(0x02), 0, 0, 0, jint(0x20));
    expectNothingPending();
    EXPECT_TRUE(GetFileAttributesW(literal(e.path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    dll.native<natives::nSetFileInfo>()(str(e.path), jint(0x02), 0, 0, 0, jint(0x100));
    expectNothingPending();
    // Wine shows a Unix dot file as hidden whatever its attributes say.
    if (e.name[0] != L'.') {
        EXPECT_FALSE(GetFileAttributesW(literal(e.path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    }

    // Copy and move, the entry at each end in turn; it ends as it began.
    auto copy = dll.native<natives::nCopyFileCallback>();
    auto move = dll.native<natives::nMoveFileCallback>();
    const std::wstring copied = scratch / L"copied";
    EXPECT_EQ(copy(str(e.path), str(copied), false, nullptr), e.size);
    expectNothingPending();
    EXPECT_EQ(readExactly(copied), bytes);
    const std::wstring other = scratch / L"other";
    writeExactly(other, "other bytes");
    EXPECT_EQ(copy(str(other), str(e.path), false, nullptr), 11);
    expectNothingPending();
    EXPECT_EQ(readExactly(e.path), "other bytes");
    EXPECT_EQ(move(str(e.path), str(scratch / L"moved"), false, nullptr), 11);
    expectNothingPending();
    EXPECT_FALSE(existsExactly(e.path));
    EXPECT_EQ(move(str(copied), str(e.path), false, nullptr), e.size);
    expectNothingPending();
    EXPECT_EQ(readExactly(e.path), bytes);
}

void RoundTrip::checkFolder(const Entry& e) {
    ++round_;
    host::FileRecord record =
        host::readFileRecord(dll.native<natives::nGetFileInfo>()(str(e.path), str(e.name), jint(0)));
    expectNothingPending();
    EXPECT_EQ(record.mode & 1, 1);

    const jlong handle = dll.native<natives::nFindFirstChangeNotification>()(str(e.path), false, jint(1));
    expectNothingPending();
    ASSERT_NE(handle, -1);
    HANDLE watch = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
    EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_TIMEOUT);
    writeExactly(e.path + L"\\made-" + std::to_wstring(round_), "new");
    EXPECT_EQ(WaitForSingleObject(watch, 5000), WAIT_OBJECT_0) << "the change in this folder was not seen";
    EXPECT_EQ(dll.native<natives::nFindCloseChangeNotification>()(handle), JNI_TRUE);
    DeleteFileW(literal(e.path + L"\\made-" + std::to_wstring(round_)).c_str());

    checkModifiedTime(e, 1600000000000LL + round_ * 1000);
}

void RoundTrip::checkModifiedTime(const Entry& e, jlong when) {
    dll.native<natives::nSetFileInfo>()(str(e.path), jint(0x04), when, 0, 0, 0);
    expectNothingPending();
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(literal(e.path).c_str(), GetFileExInfoStandard, &data));
    const ULONGLONG ticks = (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(jlong(ticks / 10000) - 11644473600000LL, when) << "the modification time read back";
}

void RoundTrip::checkRecycleBin(const Entry& e, bool refused) {
    const jboolean recycled = dll.native<natives::nMoveToTrash>()(str(e.path));
    expectNothingPending();
    EXPECT_EQ(recycled, refused ? JNI_FALSE : JNI_TRUE);
    EXPECT_EQ(existsExactly(e.path), refused);
}

TEST_F(RoundTrip, EveryListedNameNamesThatEntryInEveryNative) {
    testing_support::LinkStandIn links(dll, testing_support::LinkStandIn::ExistingLink::Refused);

    std::vector<Entry> files, folders;
    std::vector<std::wstring> names;
    for (const Entry& e : list(base_)) {
        names.push_back(e.name);
        (e.folder ? folders : files).push_back(e);
        if (!e.folder) continue;
        for (const Entry& inner : list(e.path)) {
            names.push_back(e.name + L"\\" + inner.name);
            if (!inner.folder) files.push_back(inner);
        }
    }
    // Every name the Linux side made came back, and each file once.
    EXPECT_EQ(names.size(), 19u);
    EXPECT_EQ(files.size(), 15u);
    ASSERT_EQ(folders.size(), 4u);
    bool longPath = false;
    for (const Entry& e : files) {
        SCOPED_TRACE(toUtf8(e.path));
        longPath = longPath || e.path.size() > MAX_PATH;
        checkFile(e);
    }
    EXPECT_TRUE(longPath);
    for (const Entry& e : folders) {
        SCOPED_TRACE(toUtf8(e.path));
        checkFolder(e);
    }
    // The recycle bin's shell reads the ordinary form only: it refuses what
    // that form would rewrite, and names too long for it.
    for (const Entry& e : files) {
        SCOPED_TRACE(toUtf8(e.path));
        const std::wstring relative = e.path.substr(base_.size() + 1);
        const std::wstring folder =
            relative.find(L'\\') == std::wstring::npos ? L"" : relative.substr(0, relative.find(L'\\'));
        checkRecycleBin(e, rewrittenName(e.name) || rewrittenName(folder) || e.path.size() >= MAX_PATH);
    }
    for (const Entry& e : folders) {
        SCOPED_TRACE(toUtf8(e.path));
        checkRecycleBin(e, rewrittenName(e.name));
    }
}

}  // namespace
