// The path forms (library code linked in): which paths the ordinary Win32
// form would rewrite, the literal form built from them, and which paths
// name a device by their form alone.
#include "bridge/disk_file.h"
#include "bridge/path_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using namespace vantrell;

namespace {

std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

bool literalNeeded(const std::wstring& path) { return needsLiteralForm(path.c_str(), path.size()); }

std::wstring literalOf(const std::wstring& path) {
    const HeapArray<wchar_t> built = buildLiteralForm(path.c_str(), path.size());
    return built ? std::wstring(built.get()) : std::wstring(L"<none>");
}

}  // namespace

TEST(PathForm, LiteralFormOnlyWhereTheOrdinaryFormWouldRewriteOrCannotHoldThePath) {
    const struct {
        std::wstring path;
        bool literal;
    } cases[] = {
        {L"C:\\dir\\file.txt", false},
        {L"C:\\dir\\victim.", true},
        {L"C:\\dir\\space ", true},
        {L"C:\\dir\\...", true},
        {L"C:\\dir.\\file", true},
        {L"C:\\dir\\nul", true},
        {L"C:\\dir\\NUL.txt", true},
        {L"C:\\dir\\con.tar.gz", true},
        {L"C:\\dir\\aux ", true},
        {L"C:\\dir\\com1", true},
        {L"C:\\dir\\lpt9.log", true},
        {L"C:\\dir\\com\u00b9", true},
        {L"C:\\dir\\conin$", true},
        {L"C:\\dir\\CONOUT$", true},
        {L"C:\\nul\\file", true},
        {L"C:/dir/prn", true},
        {L"\\\\server\\share\\aux", true},
        {L"C:\\dir\\com10", false},
        {L"C:\\dir\\lpt0", false},
        {L"C:\\dir\\console", false},
        {L"C:\\dir\\nullify.txt", false},
        {L"C:\\dir\\.", false},
        {L"C:\\dir\\..", false},
        {L"C:\\dir\\.hidden", false},
        {L"C:\\dir\\*.", false},  // a pattern, not a name
        {L"C:\\dir\\", false},
        {L"victim", false},  // relative paths keep the ordinary form unless it rewrites a name
        {L"victim.", true},
        {L"C:victim ", true},
        {L"\\dir.\\x", true},
        {L"/dir/x", true},     // from the current drive's root, which Wine would read as Z:\dir\x
        {L"sub\\nul", false},  // a reserved last name of a relative path is the device
        {L"\\dir\\nul", false},
        {L"C:nul", false},
        {L"NUL:", false},
        {L"\\\\?\\C:\\dir\\victim.", false},  // already literal
        {L"\\\\?\\C:\\dir\\..\\x", true},     // literal, but ".." is resolved first
        {L"\\\\?\\C:/dir/x", true},
        {L"\\\\.\\C:\\dir\\file", true},  // the device-namespace spelling of a drive path
        {L"\\\\.\\C:\\dir\\victim.", true},
        {L"//?/C:/dir/victim.", true},
        {L"/\\?\\C:\\dir\\x", true},  // not the literal prefix: the system resolves it
        {L"\\\\.\\UNC\\server\\share\\x", true},
        {L"\\??\\C:\\dir\\x", true},
        {L"\\\\.\\pipe\\name", false},  // a device: as given
        {L"\\\\.\\C:", false},
        {L"C:\\" + std::wstring(255, L'a'), false},
        {L"C:\\" + std::wstring(257, L'a'), true},
        {L"\\\\server\\share\\" + std::wstring(300, L'a'), true},
    };
    for (const auto& c : cases) EXPECT_EQ(literalNeeded(c.path), c.literal) << narrow(c.path);
    EXPECT_TRUE(ordinaryFormRewrites(L"victim.", 7));
    EXPECT_TRUE(ordinaryFormRewrites(L"C:nul", 5));
}

TEST(PathForm, LiteralFormKeepsEveryNameAndResolvesOnlySeparatorsAndDots) {
    const struct {
        std::wstring path, literal;
    } cases[] = {
        {L"C:\\dir\\victim.", L"\\\\?\\C:\\dir\\victim."},
        {L"c:/dir//sub/../nul", L"\\\\?\\c:\\dir\\nul"},
        {L"C:\\dir\\.\\x \\", L"\\\\?\\C:\\dir\\x \\"},
        {L"C:\\..\\..\\a.", L"\\\\?\\C:\\a."},
        {L"C:\\a.\\..\\b", L"\\\\?\\C:\\b"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"C:\\nul\\..", L"\\\\?\\C:\\"},
        {L"\\\\server\\share\\dir\\con.txt", L"\\\\?\\UNC\\server\\share\\dir\\con.txt"},
        {L"//server/share/../../x.", L"\\\\?\\UNC\\server\\share\\x."},
        {L"\\\\server\\share\\", L"\\\\?\\UNC\\server\\share\\"},
        {L"\\\\.\\C:\\dir\\victim.", L"\\\\?\\C:\\dir\\victim."},
        {L"//./C:/dir//x /", L"\\\\?\\C:\\dir\\x \\"},
        {L"\\\\?\\C:\\dir\\..\\..\\pipe\\name", L"\\\\?\\C:\\pipe\\name"},
        {L"\\\\.\\C:\\..\\NUL", L"\\\\?\\C:\\NUL"},
        {L"\\\\.\\unc\\server\\share\\..\\..\\x.", L"\\\\?\\UNC\\server\\share\\x."},
        {L"//?/UNC/server/share/a/./b", L"\\\\?\\UNC\\server\\share\\a\\b"},
        {L"\\??\\c:\\a\\.\\b", L"\\\\?\\c:\\a\\b"},
        {L"\\\\?\\Volume{0a1b}\\d\\..\\..\\x", L"\\\\?\\Volume{0a1b}\\x"},
        {L"\\\\?\\C:\\x.", L"\\\\?\\C:\\x."},
        {L"\\\\.\\pipe\\name", L"<none>"},
        {L"\\\\?\\UNC\\server", L"<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(literalOf(c.path), c.literal) << narrow(c.path);
}

// A relative path whose names the ordinary form would rewrite is made
// absolute from the current folder (of its drive) and then literal.
TEST(PathForm, RelativePathsThatWouldBeRewrittenAreMadeAbsoluteFromTheCurrentFolder) {
    wchar_t current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 3u);
    const std::wstring here = current;
    const std::wstring drive = here.substr(0, 2);
    const struct {
        std::wstring path, literal;
    } cases[] = {
        {L"sub\\x.", L"\\\\?\\" + here + L"\\sub\\x."},       {L"./victim.", L"\\\\?\\" + here + L"\\victim."},
        {L"\\dir.\\x", L"\\\\?\\" + drive + L"\\dir.\\x"},    {L"/dir/x", L"\\\\?\\" + drive + L"\\dir\\x"},
        {drive + L"trail ", L"\\\\?\\" + here + L"\\trail "},
    };
    for (const auto& c : cases) EXPECT_EQ(literalOf(c.path), c.literal) << narrow(c.path);
}

TEST(PathForm, DevicesPipesAndRawDisksAreToldByTheirForm) {
    for (const std::wstring path : {L"NUL",
                                    L"con",
                                    L"CONIN$",
                                    L"com1",
                                    L"lpt1.txt",
                                    L"C:nul",
                                    L"sub\\aux",
                                    L"..\\prn.log",
                                    L"\\nul",
                                    L"\\\\.\\PhysicalDrive0",
                                    L"\\\\.\\pipe\\name",
                                    L"\\\\?\\pipe\\name",
                                    L"//./pipe/name",
                                    L"\\\\.\\mailslot\\m",
                                    L"\\\\server\\pipe\\name",
                                    L"\\\\server\\PIPE",
                                    L"\\\\?\\UNC\\server\\pipe\\name",
                                    L"\\\\.\\C:",
                                    L"\\\\?\\C:",
                                    L"\\\\?\\Volume{0a1b}",
                                    L"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition0",
                                    L"\\??\\C:",
                                    L"\\\\.\\COM1",
                                    L"\\\\.",
                                    L"//?",
                                    L"NUL:",
                                    L"nul:x",
                                    L"con:",
                                    L"CONIN$:",
                                    L"nul.txt:s",
                                    L"C:nul:",
                                    L"sub\\aux :x",
                                    L"\\\\.\\C:\\..\\pipe\\name",
                                    L"//./C:/../../pipe/name",
                                    L"\\\\?\\C:\\..\\NUL",
                                    L"\\\\.\\C:\\..\\C:",
                                    L"\\\\.\\pipe\\..\\C:\\dir\\file"})
        EXPECT_EQ(deviceFormRefusal(path.c_str()), kNotADiskFile) << narrow(path);
    for (const std::wstring path :
         {L"C:\\dir\\file", L"\\\\?\\C:\\dir\\nul", L"\\\\?\\C:\\", L"\\\\.\\C:\\dir\\file", L"\\\\?\\Volume{0a1b}\\x",
          L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\nul", L"file.txt", L"sub\\nullify", L"nul\\x"})
        EXPECT_EQ(deviceFormRefusal(path.c_str()), 0u) << narrow(path);
}
