// A Java string as a zero-terminated wide path for the Windows functions.
// The VM's characters need not be followed by a zero, so the path is
// copied: short paths into an inline buffer, long ones onto the heap. A
// zero unit inside would end the path early for the system, which would
// then act on another file: such a path is refused. `system()` is the
// form to hand the system: the path as given, or its literal form where
// the ordinary one would name another file (see path_form.h).
#pragma once

#include "scoped_jni.h"
#include "scoped_memory.h"

#include <cstddef>

namespace vantrell {

class JavaPath {
public:
    // Unresolvable: a path the system would resolve to another entry than
    // its names say, and that no literal form names (see path_form.h).
    enum class Status { Ok, NoCharacters, NoMemory, ZeroUnit, Unresolvable };

    // What the string is to the system: a path (its system form follows
    // path_form.h), a link's target (a relative one is stored as given: it
    // is resolved from the link's folder, not the current one), or text
    // that is no path (a SID string: as given).
    enum class Role { Path, LinkTarget, Text };

    JavaPath(JNIEnv* env, Borrowed<jstring> string, Role role = Role::Path);
    JavaPath(const JavaPath&) = delete;
    JavaPath& operator=(const JavaPath&) = delete;
    ~JavaPath() = default;

    Status status() const { return status_; }
    bool ok() const { return status_ == Status::Ok; }
    // The path as the caller wrote it.
    const wchar_t* c_str() const { return path_; }
    // The path for the system's file functions.
    const wchar_t* system() const { return literal_ ? literal_.get() : path_; }
    // True when system() is the literal form built from the path.
    bool madeLiteral() const { return static_cast<bool>(literal_); }
    std::size_t length() const { return chars_.length(); }
    // The string's characters as the VM gave them (not zero-terminated).
    const StringChars& chars() const { return chars_; }

private:
    static constexpr std::size_t kInline = 264;
    StringChars chars_;
    InlineOrHeapArray<wchar_t, kInline> room_;  // the copy: inline when short
    HeapArray<wchar_t> literal_;
    const wchar_t* path_ = nullptr;
    Status status_ = Status::NoCharacters;
};

// True when the path is ready for the system. Otherwise raises, unless an
// exception is pending: OutOfMemoryError "Cannot allocate path buffer" when
// the copy could not be had; when the VM gave no characters,
// IllegalArgumentException with `noCharactersMessage` (null: the VM's own
// error is left alone); for a zero unit in the path or one no literal form
// names,
// IllegalArgumentException with `zeroMessage`, else `noCharactersMessage`,
// else "Invalid input path".
bool requirePath(JNIEnv* env, const JavaPath& path, const char* noCharactersMessage = nullptr,
                 const char* zeroMessage = nullptr);

}  // namespace vantrell
