// How a path reaches the system. The ordinary Win32 form rewrites names:
// it drops a name's trailing dots and spaces and turns a reserved device
// name (nul, con.txt, com1, ...) into that device, in any folder, so that
// such a path names another file than the one a folder listing returned.
// The literal form (\\?\C:\..., \\?\UNC\server\share\...) names exactly
// what is written; the library builds it from an absolute path where the
// ordinary form would rewrite a name or could not hold the path.
#pragma once

#include "scoped_memory.h"

#include <cstddef>

namespace vantrell {

enum class PathForm {
    Relative,         // foo\bar, .\foo, \foo, C:foo: resolved by the system as today
    Drive,            // C:\... or C:/...
    Unc,              // \\server\share\... (either separator)
    Literal,          // \\?\...: already names exactly what is written
    DeviceNamespace,  // \\.\..., \??\..., //./..., //?/...
};

PathForm pathFormOf(const wchar_t* path, std::size_t length);

// A reserved device name with or without an extension or stream (nul,
// NUL.txt, com1, lpt9.log, con , conin$, ...).
bool isReservedDeviceName(const wchar_t* name, std::size_t length);

// True when the ordinary form would rewrite one of the path's names: a name
// ending in a dot or a space (other than "." and ".."), or a reserved device
// name. Names holding a wildcard are patterns, not names, and are not
// looked at.
bool ordinaryFormRewrites(const wchar_t* path, std::size_t length);

// True for a drive or UNC path that must go to the system in the literal
// form: the ordinary form would rewrite a name, or the path is too long
// for it (MAX_PATH).
bool needsLiteralForm(const wchar_t* path, std::size_t length);

// The literal form of a drive or UNC path: "\\?\" or "\\?\UNC\" before it,
// forward slashes made backslashes, repeated separators and "." names
// dropped, ".." taking away the name before it (never the drive or the
// share), a trailing separator kept; every other name exactly as written.
// Empty when there is no memory (or the path is neither drive nor UNC).
HeapArray<wchar_t> buildLiteralForm(const wchar_t* path, std::size_t length);

}  // namespace vantrell
