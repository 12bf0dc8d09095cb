// Strings: held characters, terminators, modified UTF-8 both ways, and
// exception messages.
#include "vm_test_support.h"

namespace host {
namespace {

using ::testing::HasSubstr;

TEST_F(VmTest, StringCharactersAreNotZeroTerminatedUnlessAsked) {
    jstring s = stringRef("abc");
    jboolean isCopy = JNI_FALSE;
    const jchar* chars = env->GetStringChars(s, &isCopy);
    EXPECT_TRUE(isCopy);
    EXPECT_EQ(std::u16string(chars, chars + 3), u"abc");
    EXPECT_NE(chars[3], 0);
    env->ReleaseStringChars(s, chars);

    vm.setZeroTerminatedStrings(true);
    chars = env->GetStringChars(s, nullptr);
    EXPECT_EQ(chars[3], 0);
    env->ReleaseStringChars(s, chars);
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, BuffersStillHeldWhenTheFrameClosesAreReported) {
    vm.pushFrame();
    jstring s = stringRef("abc");
    jlongArray a = static_cast<jlongArray>(vm.newLocal(vm.newLongArray({1, 2})));
    env->GetStringChars(s, nullptr);
    env->GetStringUTFChars(s, nullptr);
    env->GetLongArrayElements(a, nullptr);
    const jchar* released = env->GetStringChars(s, nullptr);
    env->ReleaseStringChars(s, released);
    vm.popFrame();

    EXPECT_THAT(vm.violations(),
                ::testing::UnorderedElementsAre("Vm::popFrame: string characters (GetStringChars) not released",
                                                "Vm::popFrame: string UTF characters (GetStringUTFChars) not released",
                                                "Vm::popFrame: long[] elements (GetLongArrayElements) not released"));
}

TEST_F(VmTest, ReleasingTwiceOrWithTheWrongFunctionIsReported) {
    jstring s = stringRef("abc");
    const jchar* chars = env->GetStringChars(s, nullptr);
    const char* utf = env->GetStringUTFChars(s, nullptr);
    env->ReleaseStringChars(s, chars);
    env->ReleaseStringChars(s, chars);
    env->ReleaseStringCritical(s, reinterpret_cast<const jchar*>(utf));
    env->ReleaseStringUTFChars(stringRef("other"), utf);

    EXPECT_THAT(vm.violations(),
                ::testing::ElementsAre(HasSubstr("ReleaseStringChars: pointer not held"),
                                       HasSubstr("ReleaseStringCritical: releases string UTF characters"),
                                       HasSubstr("ReleaseStringUTFChars: pointer was handed out for another object")));
}

// HotSpot's checked mode keeps guard bytes after every buffer it hands out
// and fails the release of one written past its end; the string
// characters' one unit after the text (where a terminator would be) may be
// written, as there.
struct OverrunCase {
    const char* name;
    void (*writeAndRelease)(JNIEnv* env, jstring s, jlongArray a);
    const char* violation;  // "" when the write stays inside
};

// Writes unit `index` of the string's characters (the text is "abc").
void writeChars(JNIEnv* env, jstring s, int index, bool critical) {
    auto chars = const_cast<jchar*>(critical ? env->GetStringCritical(s, nullptr) : env->GetStringChars(s, nullptr));
    chars[index] = 0;
    if (critical)
        env->ReleaseStringCritical(s, chars);
    else
        env->ReleaseStringChars(s, chars);
}

// Flips byte `index` of the two-element array's elements.
void writeElements(JNIEnv* env, jlongArray a, size_t index, bool critical, jint mode) {
    auto bytes = static_cast<unsigned char*>(critical ? env->GetPrimitiveArrayCritical(a, nullptr)
                                                      : env->GetLongArrayElements(a, nullptr));
    bytes[index] ^= 1;
    if (critical)
        env->ReleasePrimitiveArrayCritical(a, bytes, mode);
    else
        env->ReleaseLongArrayElements(a, reinterpret_cast<jlong*>(bytes), mode);
}

TEST_F(VmTest, BuffersWrittenPastTheirEndAreReportedAtRelease) {
    constexpr size_t kEnd = 2 * sizeof(jlong);
    const OverrunCase cases[] = {
        {"chars, the unit after the text", [](JNIEnv* jni, jstring s, jlongArray) { writeChars(jni, s, 3, false); },
         ""},
        {"chars, one unit further", [](JNIEnv* jni, jstring s, jlongArray) { writeChars(jni, s, 4, false); },
         "ReleaseStringChars: the buffer was written past its end"},
        {"critical chars", [](JNIEnv* jni, jstring s, jlongArray) { writeChars(jni, s, 4, true); },
         "ReleaseStringCritical: the buffer was written past its end"},
        {"UTF chars, past the terminator",
         [](JNIEnv* jni, jstring s, jlongArray) {
             auto utf = const_cast<char*>(jni->GetStringUTFChars(s, nullptr));
             utf[4] = 'x';
             jni->ReleaseStringUTFChars(s, utf);
         },
         "ReleaseStringUTFChars: the buffer was written past its end"},
        {"long elements, inside", [](JNIEnv* jni, jstring, jlongArray a) { writeElements(jni, a, kEnd - 1, false, 0); },
         ""},
        {"long elements, past the end",
         [](JNIEnv* jni, jstring, jlongArray a) { writeElements(jni, a, kEnd, false, JNI_ABORT); },
         "ReleaseLongArrayElements: the buffer was written past its end"},
        {"critical array, past the end",
         [](JNIEnv* jni, jstring, jlongArray a) { writeElements(jni, a, kEnd, true, 0); },
         "ReleasePrimitiveArrayCritical: the buffer was written past its end"},
    };
    for (const OverrunCase& c : cases) {
        SCOPED_TRACE(c.name);
        vm.clearViolations();
        Object* array = vm.newLongArray({1, 2});
        c.writeAndRelease(env, stringRef("abc"), static_cast<jlongArray>(vm.newLocal(array)));
        if (*c.violation) {
            EXPECT_REPORTED(c.violation);
        } else {
            EXPECT_NO_VIOLATIONS();
        }
        EXPECT_EQ(array->longs.size(), 2u);
        EXPECT_EQ(vm.heldBuffers(), 0u);
    }
}

struct Utf8Case {
    const char* name;
    const char* modifiedUtf8;
    std::u16string chars;
    const char* violation;  // "" when the text is valid
};

TEST_F(VmTest, NewStringUTFDecodesModifiedUtf8) {
    const Utf8Case cases[] = {
        {"ascii", "plain", u"plain", ""},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC", ""},
        {"zero as C0 80",
         "a\xC0\x80"
         "b",
         std::u16string(u"a\0b", 3), ""},
        {"surrogates as two 3-byte sequences", "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600", ""},
        {"4-byte sequence", "\xF0\x9F\x98\x80", u"\U0001F600", "NewStringUTF: text has a 4-byte UTF-8 sequence"},
        {"truncated sequence", "a\xC3", u"a", "NewStringUTF: text is not valid modified UTF-8"},
        {"overlong sequence", "\xC1\x81", u"", "NewStringUTF: text is not valid modified UTF-8"},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        vm.clearViolations();
        jstring s = env->NewStringUTF(c.modifiedUtf8);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(vm.deref(s)->chars, c.chars);
        if (*c.violation)
            EXPECT_THAT(vm.violations(), ::testing::ElementsAre(HasSubstr(c.violation)));
        else
            EXPECT_NO_VIOLATIONS();
    }
}

TEST_F(VmTest, UtfFunctionsWriteModifiedUtf8) {
    jstring s = static_cast<jstring>(vm.newLocal(vm.newString(std::u16string(u"\u00E9\0\U0001F600", 4))));
    const char expected[] = "\xC3\xA9\xC0\x80\xED\xA0\xBD\xED\xB8\x80";
    EXPECT_EQ(env->GetStringUTFLength(s), jsize(sizeof expected - 1));
    const char* utf = env->GetStringUTFChars(s, nullptr);
    EXPECT_STREQ(utf, expected);
    env->ReleaseStringUTFChars(s, utf);

    char region[16];
    env->GetStringUTFRegion(s, 1, 3, region);
    EXPECT_STREQ(region, "\xC0\x80\xED\xA0\xBD\xED\xB8\x80");
    env->GetStringUTFRegion(s, 2, 3, region);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/StringIndexOutOfBoundsException");
    vm.clearPendingException();
    EXPECT_NO_VIOLATIONS();
}

TEST_F(VmTest, ThrowNewDecodesTheMessageAndFlagsInvalidText) {
    jclass ioException = classRef("java/io/IOException");
    ASSERT_EQ(env->ThrowNew(ioException, "caf\xC3\xA9 \xED\xA0\xBD\xED\xB8\x80"), JNI_OK);
    EXPECT_EQ(vm.pendingClassName(), "java/io/IOException");
    EXPECT_EQ(vm.pendingMessage(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_NO_VIOLATIONS();
    vm.clearPendingException();

    env->ThrowNew(ioException, "bad \xE9t\xE9");  // Latin-1, not UTF-8
    EXPECT_THAT(vm.violations(), ::testing::ElementsAre("ThrowNew: message is not valid modified UTF-8"));
    EXPECT_TRUE(env->ExceptionCheck());
}

}  // namespace
}  // namespace host
