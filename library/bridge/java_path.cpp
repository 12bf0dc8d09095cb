#include "java_path.h"

#include "errors.h"
#include "path_form.h"

#include <cstring>
#include <cwchar>

namespace vantrell {

namespace {

SystemForm systemFormFor(const wchar_t* path, std::size_t length, JavaPath::Role role) {
    if (role == JavaPath::Role::Text) return SystemForm::AsGiven;
    const SystemForm form = systemFormOf(path, length);
    if (role == JavaPath::Role::LinkTarget && form == SystemForm::Literal &&
        pathFormOf(path, length) == PathForm::Relative)
        return SystemForm::AsGiven;
    return form;
}

}  // namespace

JavaPath::JavaPath(JNIEnv* env, Borrowed<jstring> string, Role role) : chars_(env, string) {
    if (!chars_) return;
    const std::size_t n = chars_.length();
    if (std::wmemchr(chars_.data(), L'\0', n)) {
        status_ = Status::ZeroUnit;
        return;
    }
    wchar_t* buffer = room_.allocate(n + 1);
    if (!buffer) {
        status_ = Status::NoMemory;
        return;
    }
    std::memcpy(buffer, chars_.data(), n * sizeof(wchar_t));
    buffer[n] = L'\0';
    path_ = buffer;
    switch (systemFormFor(buffer, n, role)) {
    case SystemForm::AsGiven: break;
    case SystemForm::Refused: status_ = Status::Unresolvable; return;
    case SystemForm::Literal:
        literal_ = buildLiteralForm(buffer, n);
        // No memory, or no current folder to put a relative path under.
        if (!literal_) {
            status_ = Status::NoMemory;
            return;
        }
        break;
    }
    status_ = Status::Ok;
}

bool requirePath(JNIEnv* env, const JavaPath& path, const char* noCharactersMessage, const char* zeroMessage) {
    switch (path.status()) {
    case JavaPath::Status::Ok: return true;
    case JavaPath::Status::NoMemory: return throwOutOfMemory(env, "Cannot allocate path buffer");
    case JavaPath::Status::ZeroUnit:
    case JavaPath::Status::Unresolvable:
        return throwIllegalArgument(env, zeroMessage           ? zeroMessage
                                         : noCharactersMessage ? noCharactersMessage
                                                               : "Invalid input path");
    case JavaPath::Status::NoCharacters:
        if (noCharactersMessage) throwIllegalArgument(env, noCharactersMessage);
        return false;
    }
    return false;
}

}  // namespace vantrell
