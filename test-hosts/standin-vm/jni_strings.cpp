// JNI functions on java.lang.String.
#include "jni_common.h"
#include "unicode_text.h"

#include <cstring>

namespace host {
namespace {

constexpr jchar kNotATerminator = 0xFFFF;

Object* stringArgument(ThreadEnv* t, jstring str, Fn f) { return requiredKind(t, str, f, Kind::String, "the string"); }

bool inRange(ThreadEnv* t, const Object& s, jsize start, jsize len) {
    if (start < 0 || len < 0 || size_t(start) + size_t(len) > s.chars.size()) {
        raise(t, "java/lang/StringIndexOutOfBoundsException",
              "start " + std::to_string(start) + ", length " + std::to_string(len));
        return false;
    }
    return true;
}

jstring newStringObject(ThreadEnv* t, Fn f, std::u16string chars) {
    Vm::Impl& vm = *t->vm;
    if (generalFaultFires(t, f)) return nullptr;
    Object* s = vm.allocate(vm.stringClass);
    s->chars = std::move(chars);
    return static_cast<jstring>(newLocal(t, s, f));
}

jstring JNICALL NewString(JNIEnv* env, const jchar* unicode, jsize len) {
    ThreadEnv* t = enter(env, Fn::NewString);
    if (!t) return nullptr;
    if (len < 0 || (!unicode && len > 0)) {
        report(t, Fn::NewString, "no characters for length " + std::to_string(len));
        return nullptr;
    }
    std::u16string chars(unicode, unicode + len);
    if (logging(t)) logArguments(t, jnicodec::toUtf8(chars));
    return newStringObject(t, Fn::NewString, std::move(chars));
}

jsize JNICALL GetStringLength(JNIEnv* env, jstring str) {
    ThreadEnv* t = enter(env, Fn::GetStringLength);
    if (!t) return 0;
    Object* s = stringArgument(t, str, Fn::GetStringLength);
    return s ? static_cast<jsize>(s->chars.size()) : 0;
}

// A copy of the characters followed by one unit that is not a zero unless
// zero-terminated strings were asked for.
const jchar* holdChars(ThreadEnv* t, Object* s, HeldKind kind, jboolean* isCopy) {
    Held h;
    h.kind = kind;
    h.obj = s;
    h.chars.assign(s->chars.begin(), s->chars.end());
    h.chars.push_back(t->vm->zeroTerminated ? 0 : kNotATerminator);
    guardBuffer(h, h.chars);
    const jchar* p = h.chars.data();
    t->vm->hold(*t, p, std::move(h));
    if (isCopy) *isCopy = JNI_TRUE;
    return p;
}

void releaseHeld(JNIEnv* env, Fn f, jobject obj, const void* p, HeldKind kind) {
    ThreadEnv* t = enter(env, f);
    if (!t) return;
    Object* o = argument(t, obj, f);
    if (t->vm->findHeld(p, kind, o, slotName(f))) t->vm->release(*t, p);
}

const jchar* JNICALL GetStringChars(JNIEnv* env, jstring str, jboolean* isCopy) {
    ThreadEnv* t = enter(env, Fn::GetStringChars);
    if (!t) return nullptr;
    Object* s = stringArgument(t, str, Fn::GetStringChars);
    if (!s) return nullptr;
    if (generalFaultFires(t, Fn::GetStringChars)) return nullptr;
    return holdChars(t, s, HeldKind::StringChars, isCopy);
}

void JNICALL ReleaseStringChars(JNIEnv* env, jstring str, const jchar* chars) {
    releaseHeld(env, Fn::ReleaseStringChars, str, chars, HeldKind::StringChars);
}

void JNICALL GetStringRegion(JNIEnv* env, jstring str, jsize start, jsize len, jchar* buf) {
    ThreadEnv* t = enter(env, Fn::GetStringRegion);
    if (!t) return;
    Object* s = stringArgument(t, str, Fn::GetStringRegion);
    if (!s || !inRange(t, *s, start, len)) return;
    for (jsize i = 0; i < len; ++i) buf[i] = s->chars[size_t(start) + size_t(i)];
}

const jchar* JNICALL GetStringCritical(JNIEnv* env, jstring str, jboolean* isCopy) {
    ThreadEnv* t = enter(env, Fn::GetStringCritical);
    if (!t) return nullptr;
    Object* s = stringArgument(t, str, Fn::GetStringCritical);
    if (!s || generalFaultFires(t, Fn::GetStringCritical)) return nullptr;
    return holdChars(t, s, HeldKind::StringCritical, isCopy);
}

void JNICALL ReleaseStringCritical(JNIEnv* env, jstring str, const jchar* chars) {
    releaseHeld(env, Fn::ReleaseStringCritical, str, chars, HeldKind::StringCritical);
}

jstring JNICALL NewStringUTF(JNIEnv* env, const char* utf) {
    ThreadEnv* t = enter(env, Fn::NewStringUTF);
    if (!t || !utf) return nullptr;
    logArguments(t, utf);
    std::u16string chars;
    switch (jnicodec::decodeModifiedUtf8(utf, std::strlen(utf), chars)) {
    case jnicodec::Utf8Check::Valid: break;
    case jnicodec::Utf8Check::FourByteSequence:
        // Decoded anyway; a VM would make other characters of it.
        report(t, Fn::NewStringUTF,
               "text has a 4-byte UTF-8 sequence (modified UTF-8 writes a supplementary character as two "
               "3-byte surrogates)");
        break;
    case jnicodec::Utf8Check::Malformed: report(t, Fn::NewStringUTF, "text is not valid modified UTF-8"); break;
    }
    return newStringObject(t, Fn::NewStringUTF, std::move(chars));
}

jsize JNICALL GetStringUTFLength(JNIEnv* env, jstring str) {
    ThreadEnv* t = enter(env, Fn::GetStringUTFLength);
    if (!t) return 0;
    Object* s = stringArgument(t, str, Fn::GetStringUTFLength);
    return s ? static_cast<jsize>(jnicodec::modifiedUtf8Length(s->chars.data(), s->chars.size())) : 0;
}

const char* JNICALL GetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy) {
    ThreadEnv* t = enter(env, Fn::GetStringUTFChars);
    if (!t) return nullptr;
    Object* s = stringArgument(t, str, Fn::GetStringUTFChars);
    if (!s || generalFaultFires(t, Fn::GetStringUTFChars)) return nullptr;
    Held h;
    h.kind = HeldKind::StringUtfChars;
    h.obj = s;
    std::string utf = jnicodec::encodeModifiedUtf8(s->chars.data(), s->chars.size());
    h.utf.assign(utf.c_str(), utf.c_str() + utf.size() + 1);
    guardBuffer(h, h.utf);
    const char* p = h.utf.data();
    t->vm->hold(*t, p, std::move(h));
    if (isCopy) *isCopy = JNI_TRUE;
    return p;
}

void JNICALL ReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars) {
    releaseHeld(env, Fn::ReleaseStringUTFChars, str, chars, HeldKind::StringUtfChars);
}

void JNICALL GetStringUTFRegion(JNIEnv* env, jstring str, jsize start, jsize len, char* buf) {
    ThreadEnv* t = enter(env, Fn::GetStringUTFRegion);
    if (!t) return;
    Object* s = stringArgument(t, str, Fn::GetStringUTFRegion);
    if (!s || !inRange(t, *s, start, len)) return;
    std::string utf = jnicodec::encodeModifiedUtf8(s->chars.data() + start, size_t(len));
    std::memcpy(buf, utf.c_str(), utf.size() + 1);
}

}  // namespace

void installStringFunctions(JNINativeInterface_& table) {
    table.NewString = NewString;
    table.GetStringLength = GetStringLength;
    table.GetStringChars = GetStringChars;
    table.ReleaseStringChars = ReleaseStringChars;
    table.GetStringRegion = GetStringRegion;
    table.GetStringCritical = GetStringCritical;
    table.ReleaseStringCritical = ReleaseStringCritical;
    table.NewStringUTF = NewStringUTF;
    table.GetStringUTFLength = GetStringUTFLength;
    table.GetStringUTFChars = GetStringUTFChars;
    table.ReleaseStringUTFChars = ReleaseStringUTFChars;
    table.GetStringUTFRegion = GetStringUTFRegion;
}

}  // namespace host
