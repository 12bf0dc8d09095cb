// nListFileInfos: the records of a folder's entries in one array.
#include "file_info_record.h"
#include "file_mode.h"

#include "bridge/errors.h"
#include "bridge/java_path.h"
#include "bridge/jni_support.h"
#include "bridge/scoped_handles.h"
#include "bridge/scoped_jni.h"
#include "java_calls.h"
#include "natives_routines.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <utility>

namespace vantrell {

namespace {

// Copies elements 0..n-1 of `source` to the same indexes of `destination`,
// one element reference alive at a time.
bool copyArrayElements(JNIEnv* env, jobjectArray destination, jobjectArray source, jsize n) {
    if (env->EnsureLocalCapacity(1) < 0) return throwOutOfMemory(env, "To allocate array for copy");
    for (jsize i = 0; i < n; ++i) {
        LocalRef<jobject> element(env, env->GetObjectArrayElement(source, i));
        if (!element && env->ExceptionCheck()) return false;
        env->SetObjectArrayElement(destination, i, element.get());
    }
    return true;
}

constexpr jsize kInitialCapacity = 16;

bool isDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// The pattern with its last character replaced by the entry's name; false
// when the result (or the pattern itself) would not fit in MAX_PATH units
// with its terminating zero.
bool buildFullPath(const JavaPath& pattern, const wchar_t* name, wchar_t (&out)[MAX_PATH]) {
    const std::size_t patternLength = pattern.length();
    if (patternLength == 0 || patternLength + 1 > MAX_PATH) return false;
    const std::size_t stem = patternLength - 1;
    const std::size_t nameLength = wcsnlen(name, MAX_PATH);
    if (stem + nameLength + 1 > MAX_PATH) return false;
    std::memcpy(out, pattern.c_str(), stem * sizeof(wchar_t));
    std::memcpy(out + stem, name, nameLength * sizeof(wchar_t));
    out[stem + nameLength] = L'\0';
    return true;
}

// The Java array the records are collected in; doubles when full.
class WorkingArray {
public:
    explicit WorkingArray(LocalRef<jobjectArray> array) : array_(std::move(array)) {}

    jobjectArray get() const { return array_.get(); }
    jsize count() const { return count_; }

    // Stores a record, growing first when full; false with an exception
    // pending when the array could not grow.
    bool append(JNIEnv* env, jobject record) {
        if (count_ == capacity_ && !grow(env)) return false;
        env->SetObjectArrayElement(array_.get(), count_, record);
        ++count_;
        return true;
    }

private:
    bool grow(JNIEnv* env) {
        const jsize capacity = capacity_ > INT_MAX / 2 ? INT_MAX : capacity_ * 2;
        LocalRef<jobjectArray> larger(env, env->NewObjectArray(capacity, javaBindings.fileInfo.cls.get(), nullptr));
        const bool made = static_cast<bool>(larger);
        if (made) copyArrayElements(env, larger.get(), array_.get(), count_);
        array_ = std::move(larger);
        capacity_ = capacity;
        return made && !env->ExceptionCheck();
    }

    LocalRef<jobjectArray> array_;
    jsize capacity_ = kInitialCapacity;
    jsize count_ = 0;
};

// The pattern's last name when it holds no wildcard (none of * ? < > "),
// else null. Such a pattern names one entry, yet some systems' matching
// (Wine's) also returns a neighbour whose name differs by trailing dots.
const wchar_t* exactNameOf(const wchar_t* pattern) {
    // A drive's letter and colon are no part of the name (C:name).
    const bool driveRelative = pattern[0] != L'\0' && pattern[1] == L':';
    const wchar_t* name = driveRelative ? pattern + 2 : pattern;
    for (const wchar_t* c = pattern; *c; ++c) {
        if (*c == L'\\' || *c == L'/') name = c + 1;
    }
    if (*name == L'\0' || std::wcspbrk(name, L"*?<>\"")) return nullptr;
    return name;
}

bool sameName(const wchar_t* a, const wchar_t* b) { return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL; }

struct Listing {
    JNIEnv* env = nullptr;
    const JavaPath& pattern;
    jint infoFlags = 0;
    Borrowed<jobject> monitor{nullptr};
    jint batchSize = 0;
    WorkingArray& records;
    const wchar_t* exactName = nullptr;
    jint batchCounter = 0;
    wchar_t fullPath[MAX_PATH] = {};
};

// One entry other than "." and "..": its record stored, the monitor asked
// at the end of a batch (`cancelled` its answer). False with an exception
// pending when the entry failed. Every local reference made here is gone
// on return.
bool listEntry(Listing& listing, const WIN32_FIND_DATAW& found, bool* cancelled) {
    JNIEnv* env = listing.env;
    ++listing.batchCounter;
    LocalRef<jstring> name(env, env->NewString(reinterpret_cast<const jchar*>(found.cFileName),
                                               static_cast<jsize>(wcsnlen(found.cFileName, MAX_PATH))));
    if (!name) return false;
    const wchar_t* fullPath = nullptr;
    if ((listing.infoFlags & kInfoExtended) && buildFullPath(listing.pattern, found.cFileName, listing.fullPath))
        fullPath = listing.fullPath;
    const LocalRef<jobject> record = makeFileInfo(env, fullPath, name, EntryAttributes::from(found), listing.infoFlags);
    if (!record || !listing.records.append(env, record.get())) return false;
    if (listing.monitor && listing.batchCounter >= listing.batchSize) {
        if (env->ExceptionCheck()) return false;
        *cancelled = callIsCanceled(env, listing.monitor) != JNI_FALSE;
        listing.batchCounter = 0;
    }
    return !env->ExceptionCheck();
}

// Lists every entry of an open find; false with an exception pending when
// the listing failed (a cancellation is no failure).
bool listEntries(Listing& listing, HANDLE find, WIN32_FIND_DATAW& found) {
    for (;;) {
        const bool named = !listing.exactName || sameName(found.cFileName, listing.exactName) ||
                           sameName(found.cAlternateFileName, listing.exactName);
        if (named && !isDotOrDotDot(found.cFileName)) {
            bool cancelled = false;
            if (!listEntry(listing, found, &cancelled)) return false;
            if (cancelled) return true;
        }
        SetLastError(0);
        if (FindNextFileW(find, &found)) continue;
        const DWORD error = GetLastError();
        if (error == ERROR_NO_MORE_FILES) return true;
        if (error == 0) return throwIOException(listing.env, "Find next file failed with unknown reason");
        return throwSystemError(listing.env, static_cast<std::int32_t>(error), nullptr);
    }
}

}  // namespace

LocalRef<jobjectArray> listFileInfos(JNIEnv* env, Borrowed<jstring> patternArg, jint infoFlags,
                                     Borrowed<jobject> monitor, jint batchSize) {
    JavaPath pattern(env, patternArg);
    if (!requirePath(env, pattern, "Invalid input path")) return {};
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW(pattern.system(), &found));
    if (!find) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return LocalRef<jobjectArray>(env, env->NewObjectArray(0, javaBindings.fileInfo.cls.get(), nullptr));
        return throwSystemError(env, static_cast<std::int32_t>(error), nullptr);
    }
    WorkingArray records(
        LocalRef<jobjectArray>(env, env->NewObjectArray(kInitialCapacity, javaBindings.fileInfo.cls.get(), nullptr)));
    if (!records.get()) return {};

    Listing listing{env, pattern, infoFlags, monitor, batchSize, records, exactNameOf(pattern.system())};
    if (!listEntries(listing, find.get(), found)) return {};

    LocalRef<jobjectArray> result(env, env->NewObjectArray(records.count(), javaBindings.fileInfo.cls.get(), nullptr));
    if (!result || !copyArrayElements(env, result.get(), records.get(), records.count()) || env->ExceptionCheck())
        return {};
    return result;
}

}  // namespace vantrell
