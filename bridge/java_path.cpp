#include "java_path.h"

#include "errors.h"

#include <cstring>

namespace vantrell {

JavaPath::JavaPath(JNIEnv* env, jstring str) : chars_(env, str) {
    if (!chars_) return;
    const std::size_t n = chars_.length();
    wchar_t* buffer = inline_;
    if (n >= kInline) {
        heap_ = allocateArray<wchar_t>(n + 1);
        if (!heap_) {
            status_ = Status::NoMemory;
            return;
        }
        buffer = heap_.get();
    }
    std::memcpy(buffer, chars_.data(), n * sizeof(wchar_t));
    buffer[n] = L'\0';
    path_ = buffer;
    status_ = Status::Ok;
}

bool requirePath(JNIEnv* env, const JavaPath& path, const char* noCharactersMessage) {
    switch (path.status()) {
    case JavaPath::Status::Ok: return true;
    case JavaPath::Status::NoMemory: throwOutOfMemory(env, "Cannot allocate path buffer"); return false;
    case JavaPath::Status::NoCharacters:
        if (noCharactersMessage) throwIllegalArgument(env, noCharactersMessage);
        return false;
    }
    return false;
}

}  // namespace vantrell
