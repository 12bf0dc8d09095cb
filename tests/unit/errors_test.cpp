// The message rules of the raise routines, on the library's own code
// (linked in), raising into the stand-in VM.
#include "bridge/errors.h"
#include "bridge/system_text.h"
#include "support/dll_test.h"

#include <gmock/gmock.h>

#include <cstdlib>

using namespace vantrell;
using testing_support::expectedSystemMessage;

namespace {

class Raise : public testing::Test {
protected:
    host::Vm& vm = host::Vm::shared();
    void SetUp() override {
        vm.clearPendingException();
        vm.clearViolations();
    }
    void TearDown() override {
        for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
        vm.clearPendingException();
    }
    std::string raisedMessage(std::int32_t code, const char* prefix) {
        throwSystemError(vm.env(), code, prefix);
        EXPECT_EQ(vm.pendingClassName(), "java/io/IOException");
        std::string m = vm.pendingMessage();
        vm.clearPendingException();
        return m;
    }
};

std::u16string trimmed(const std::u16string& text) { return text.substr(0, trimSystemText(text.c_str(), text.size())); }

}  // namespace

TEST(SystemTextTrim, CutsOneLineBreakThenOneFullStop) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"File not found.\r\n", u"File not found"},
        {u".\r\n", u"."},    // n = 3: the break goes, the stop stays
        {u"\r\n", u"\r\n"},  // n = 2: unchanged
        {u"Two stops..", u"Two stops."},
        {u"one\r\ntwo.\r\n", u"one\r\ntwo"},
        {u"No stop\r\n\r\n", u"No stop\r\n"},
        {u"x.", u"x"},
        {u".", u"."},
    };
    for (const Case& c : cases) EXPECT_TRUE(trimmed(c.text) == c.expected) << "case " << &c - cases;
}

TEST_F(Raise, SystemTextOfACodeWithAndWithoutPrefix) {
    EXPECT_EQ(raisedMessage(ERROR_FILE_NOT_FOUND, nullptr), expectedSystemMessage(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(raisedMessage(ERROR_ACCESS_DENIED, "Create context menu failed:"),
              expectedSystemMessage(ERROR_ACCESS_DENIED, "Create context menu failed:"));
    std::string copy = raisedMessage(ERROR_FILE_NOT_FOUND, "CopyFile failed");
    EXPECT_EQ(copy.rfind("CopyFile failed '", 0), 0u) << copy;
    EXPECT_EQ(copy.back(), '\'');
}

TEST_F(Raise, UnknownCodesAreNamedInSignedDecimal) {
    // Codes the system has no text for (checked, not assumed).
    for (std::int32_t code : {0x2A3B4C5D, static_cast<std::int32_t>(0xA0B0C0D0u)}) {
        wchar_t probe[2048];
        if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), 0x400, probe, 2048, nullptr))
            continue;
        EXPECT_EQ(raisedMessage(code, nullptr), "Unknown error code [" + std::to_string(code) + "]");
        EXPECT_EQ(raisedMessage(code, "No valid paths found:"),
                  "No valid paths found: 'Unknown error code [" + std::to_string(code) + "]'");
    }
    EXPECT_EQ(raisedMessage(static_cast<std::int32_t>(0xA0B0C0D0u), nullptr), "Unknown error code [-1599029040]");
}

TEST_F(Raise, FirstExceptionWins) {
    vm.throwNew("java/lang/IllegalStateException", "first");
    throwSystemError(vm.env(), ERROR_FILE_NOT_FOUND, "CopyFile failed");
    throwJava(vm.env(), "java/lang/NullPointerException", "second");
    EXPECT_EQ(vm.pendingClassName(), "java/lang/IllegalStateException");
    EXPECT_EQ(vm.pendingMessage(), "first");
}

TEST_F(Raise, NamedRaisersRaiseTheirClassOnlyWhenNothingIsPending) {
    struct Case {
        Raised (*raise)(JNIEnv*, const char*);
        const char* className;
    } cases[] = {
        {throwNullPointer, "java/lang/NullPointerException"},
        {throwIllegalArgument, "java/lang/IllegalArgumentException"},
        {throwIllegalState, "java/lang/IllegalStateException"},
        {throwOutOfMemory, "java/lang/OutOfMemoryError"},
        {throwIOException, "java/io/IOException"},
        {throwUnsupportedOperation, "java/lang/UnsupportedOperationException"},
    };
    for (const Case& c : cases) {
        c.raise(vm.env(), "first");
        c.raise(vm.env(), "second");
        EXPECT_EQ(vm.pendingClassName(), c.className);
        EXPECT_EQ(vm.pendingMessage(), "first");
        vm.clearPendingException();
    }
}

TEST_F(Raise, LastErrorRaiserCarriesTheThreadsLastError) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    throwLastError(vm.env(), "MoveFile failed");
    EXPECT_EQ(vm.pendingClassName(), "java/io/IOException");
    EXPECT_EQ(vm.pendingMessage(), expectedSystemMessage(ERROR_PATH_NOT_FOUND, "MoveFile failed"));
    vm.clearPendingException();
    SetLastError(ERROR_ACCESS_DENIED);
    throwLastError(vm.env(), nullptr);
    EXPECT_EQ(vm.pendingMessage(), expectedSystemMessage(ERROR_ACCESS_DENIED));
}

TEST_F(Raise, AMissingExceptionClassLeavesTheVmErrorPending) {
    vm.faults.missingClass = "java/io/IOException";
    throwSystemError(vm.env(), ERROR_FILE_NOT_FOUND, nullptr);
    vm.faults = host::Faults{};
    EXPECT_EQ(vm.pendingClassName(), "java/lang/NoClassDefFoundError");
}

TEST(ComposeMessage, LongCompositionsAreCutAt2047Units) {
    std::string prefix(3000, 'p');
    char16_t out[kMessageChars + 1];
    const char16_t text[] = u"text";
    EXPECT_EQ(composeSystemMessage(2, text, 4, prefix.c_str(), out), kMessageChars);
    EXPECT_EQ(out[kMessageChars], u'\0');
    EXPECT_EQ(out[kMessageChars - 1], u'p');

    std::string exact(kMessageChars - 7, 'q');  // + " '" + "text" + "'" = 2047
    EXPECT_EQ(composeSystemMessage(2, text, 4, exact.c_str(), out), kMessageChars);
    EXPECT_EQ(out[kMessageChars - 1], u'\'');
}

TEST(ComposeMessage, NeverCutsASurrogatePairInHalf) {
    std::string prefix(kMessageChars - 3, 'p');   // " '" leaves room for one unit
    const char16_t text[] = {0xD83D, 0xDE00, 0};  // U+1F600
    char16_t out[kMessageChars + 1];
    EXPECT_EQ(composeSystemMessage(2, text, 2, prefix.c_str(), out), kMessageChars - 1);
}

TEST(ModifiedUtf8, EncodesWhatThrowNewExpects) {
    struct Case {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"plain", "plain"},
        {u"\u00e9t\u00e9", "\xC3\xA9t\xC3\xA9"},
        {u"\u30d5\u30a1\u30a4\u30eb\u3002", "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x80\x82"},
        {std::u16string(1, u'\0'), "\xC0\x80"},
        {std::u16string{char16_t(0xD83D), char16_t(0xDE00)}, "\xED\xA0\xBD\xED\xB8\x80"},
    };
    for (const Case& c : cases) {
        char out[64];
        size_t n = toModifiedUtf8(c.text.data(), c.text.size(), out);
        EXPECT_EQ(std::string(out, n), c.bytes);
    }
}

TEST_F(Raise, NonAsciiSystemTextsReachJavaIntact) {
    // Under a Japanese, German or French locale Wine gives translated texts;
    // the VM checks that ThrowNew got valid modified UTF-8.
    std::string expected = expectedSystemMessage(ERROR_FILE_NOT_FOUND, "CopyFile failed");
    bool ascii = true;
    for (unsigned char c : expected) ascii = ascii && c < 0x80;
    EXPECT_EQ(raisedMessage(ERROR_FILE_NOT_FOUND, "CopyFile failed"), expected);
    if (ascii)
        GTEST_SKIP() << "the system's text is plain ASCII under this locale (LANG="
                     << (getenv("LANG") ? getenv("LANG") : "") << ")";
}

TEST_F(Raise, AnHresultFailsOnlyWithTheHighBitAndRaisesWithItsPrefix) {
    struct Case {
        HRESULT hr;
        bool succeeded;
    } cases[] = {{S_OK, true},
                 {S_FALSE, true},
                 {0x00000103, true},
                 {E_FAIL, false},
                 {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(requireSucceeded(vm.env(), c.hr, "BindToObject failed:"), c.succeeded) << std::hex << c.hr;
        if (c.succeeded) {
            EXPECT_EQ(vm.pendingException(), nullptr);
            continue;
        }
        EXPECT_EQ(vm.pendingClassName(), "java/io/IOException");
        EXPECT_EQ(vm.pendingMessage(), expectedSystemMessage(c.hr, "BindToObject failed:"));
        vm.clearPendingException();
    }
}
