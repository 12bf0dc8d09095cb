// Thumbnails. Wine has no thumbnail extractor (GetUIObjectOf with
// IID_IExtractImage gives E_NOINTERFACE for every file), so extraction is
// shown with a stand-in extractor that the wrapped shell folders hand out
// (shell_stand_ins.h); path splitting and resolution use Wine's shell.
#include "shell_fixture.h"

using namespace shell_test;
using testing_support::expectedSystemMessage;

namespace {

class Thumbnail : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        file = scratch.writeFile(L"photo.jpg", "jpeg");
    }
    void TearDown() override {
        for (HBITMAP b : extractor.bitmaps) DeleteObject(b);
        ShellTest::TearDown();
    }
    void useStandIn() {
        extractor.releaseLog = &script.releaseLog;
        script.extractor = &extractor;
        standIn = std::make_unique<ShellStandIn>(dll, script);
    }
    // What Wine's desktop folder answers for a display name.
    static HRESULT parseResult(const std::wstring& name) {
        IShellFolder* desktop = nullptr;
        SHGetDesktopFolder(&desktop);
        PIDLIST_RELATIVE ids = nullptr;
        HRESULT hr =
            desktop->ParseDisplayName(nullptr, nullptr, const_cast<LPWSTR>(name.c_str()), nullptr, &ids, nullptr);
        CoTaskMemFree(ids);
        desktop->Release();
        return hr;
    }

    std::wstring file;
    StandInExtractor extractor;
    ShellScript script;
    std::unique_ptr<ShellStandIn> standIn;
};

TEST_F(Thumbnail, PathsWithoutADirectoryAndAFileNameAreRefused) {
    const std::u16string cases[] = {u"photo.jpg", u"\\photo.jpg", u"C:\\data\\", u"C:/data/photo.jpg", u""};
    for (const std::u16string& path : cases) {
        SCOPED_TRACE(testing_support::toUtf8(std::wstring(path.begin(), path.end())));
        EXPECT_EQ(thumbnail(vm.newString(path), 96, 64), 0);
        expectThrown("java/lang/IllegalArgumentException", "Invalid path");
    }
}

// The shell reads a name up to its first zero: cut there, these would name
// another file (the first one this test's own photo) or no file name.
TEST_F(Thumbnail, PathsWithAZeroInsideAreRefused) {
    useStandIn();
    const std::u16string photo(file.begin(), file.end());
    const std::u16string cases[] = {photo + u'\0' + u".png", std::u16string(u"C:\\data\\\0photo.jpg", 18),
                                    u'\0' + photo};
    for (const std::u16string& path : cases) {
        SCOPED_TRACE(testing_support::toUtf8(std::wstring(path.begin(), path.end())));
        EXPECT_EQ(thumbnail(vm.newString(path), 96, 64), 0);
        expectThrown("java/lang/IllegalArgumentException", "Invalid path");
    }
    EXPECT_TRUE(extractor.locations.empty());
    EXPECT_TRUE(script.parsedNames.empty());
    EXPECT_EQ(thumbnail(nullptr, 96, 64), 0);
    expectThrown("java/lang/NullPointerException", "Null path");
}

// The shell resolves "photo.jpg." to "photo.jpg" (and a folder "data." to
// "data") and takes no literal form: the thumbnail would be another file's.
TEST_F(Thumbnail, NamesTheOrdinaryFormRewritesAreRefused) {
    useStandIn();
    const std::wstring folder = scratch.makeDir(L"data");
    scratch.writeFile(L"data\\photo.jpg", "jpeg");
    // Nor the device-namespace forms (Wine's shell reads past the end of
    // //./C:/./..\\... and ends the process) or relative paths.
    const std::wstring cases[] = {file + L".",
                                  file + L" ",
                                  scratch / L"data.\\photo.jpg",
                                  scratch / L"nul",
                                  scratch / L"aux.jpg",
                                  L"\\\\.\\" + file,
                                  L"\\\\?\\" + file,
                                  L"//./C:/./..\\..\\" + file.substr(3),
                                  L"data\\photo.jpg",
                                  file.substr(2)};
    for (const std::wstring& path : cases) {
        SCOPED_TRACE(testing_support::toUtf8(path));
        EXPECT_EQ(thumbnail(path), 0);
        expectThrown("java/lang/IllegalArgumentException", "Invalid path");
    }
    EXPECT_TRUE(extractor.locations.empty());
    EXPECT_TRUE(script.parsedNames.empty());
}

TEST_F(Thumbnail, WinesMissingExtractorGivesNoBitmapAndNoException) {
    EXPECT_EQ(thumbnail(file), 0);
    expectNothingPending();
}

TEST_F(Thumbnail, UnresolvedFileOrDirectoryIsReported) {
    const std::wstring missingDir = scratch / L"no such folder";
    EXPECT_EQ(thumbnail(missingDir + L"\\photo.jpg"), 0);
    expectThrown("java/io/IOException", expectedSystemMessage(parseResult(missingDir), "Resolve of directory failed:"));

    const std::wstring missingFile = scratch / L"missing.jpg";
    EXPECT_EQ(thumbnail(missingFile), 0);
    expectThrown("java/io/IOException", expectedSystemMessage(parseResult(missingFile), "Resolve file failed:"));
}

TEST_F(Thumbnail, ExtractorGetsTheRequestAndItsBitmapIsReturnedIntact) {
    useStandIn();
    const SIZE sizes[] = {{96, 64}, {0, 0}, {-5, -7}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        script.parsedNames.clear();
        script.releaseLog.clear();
        extractor.locations.clear();

        const jlong result = thumbnail(file, size.cx, size.cy);
        expectNothingPending();
        ASSERT_EQ(extractor.bitmaps.size() > 0, true);
        EXPECT_EQ(result, asLong(extractor.bitmaps.back()));
        BITMAP info = {};
        EXPECT_EQ(GetObjectW(extractor.bitmaps.back(), sizeof info, &info), static_cast<int>(sizeof info))
            << "the bitmap was deleted";

        EXPECT_EQ(script.parsedNames, (std::vector<std::wstring>{scratch.path(), L"photo.jpg"}));
        ASSERT_EQ(extractor.locations.size(), 1u);
        const StandInExtractor::Location& l = extractor.locations[0];
        EXPECT_EQ(l.bufferChars, static_cast<UINT>(MAX_PATH));
        EXPECT_FALSE(l.hadPriority);
        EXPECT_EQ(l.size.cx, size.cx);
        EXPECT_EQ(l.size.cy, size.cy);
        EXPECT_EQ(l.depth, 32u);
        EXPECT_EQ(l.flags, 0x240u);
        EXPECT_EQ(script.releaseLog, (std::vector<std::string>{"extractor", "folder", "desktop"}));
        EXPECT_EQ(extractor.refs(), 0u);
    }
}

TEST_F(Thumbnail, FailingExtractionIsSilent) {
    useStandIn();
    struct Case {
        const char* name;
        HRESULT location, extract;
    };
    for (const Case& c : {Case{"location", E_FAIL, S_OK}, Case{"extract", S_OK, E_OUTOFMEMORY}}) {
        SCOPED_TRACE(c.name);
        script.releaseLog.clear();
        extractor.locationResult = c.location;
        extractor.extractResult = c.extract;
        EXPECT_EQ(thumbnail(file), 0);
        expectNothingPending();
        EXPECT_EQ(script.releaseLog, (std::vector<std::string>{"extractor", "folder", "desktop"}));
    }
}

TEST_F(Thumbnail, DesktopOrBindFailuresAreReported) {
    useStandIn();
    script.desktopResult = E_OUTOFMEMORY;
    EXPECT_EQ(thumbnail(file), 0);
    expectThrown("java/io/IOException", expectedSystemMessage(E_OUTOFMEMORY, "GetDesktopFolder failed:"));

    script.desktopResult = S_OK;
    script.bindResult = E_ACCESSDENIED;
    EXPECT_EQ(thumbnail(file), 0);
    expectThrown("java/io/IOException", expectedSystemMessage(E_ACCESSDENIED, "BindToObject failed:"));
    EXPECT_EQ(script.foldersLive, 0);
}

TEST_F(Thumbnail, FileAtTheRootOfADriveResolvesTheDriveAsItsDirectory) {
    const std::wstring name = L"vantrell-thumbnail-" + std::to_wstring(GetCurrentProcessId()) + L".jpg";
    const std::wstring path = L"C:\\" + name;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    useStandIn();
    const jlong result = thumbnail(path);
    DeleteFileW(path.c_str());
    expectNothingPending();
    EXPECT_NE(result, 0);
    EXPECT_EQ(script.parsedNames, (std::vector<std::wstring>{L"C:", name}));
}

}  // namespace
