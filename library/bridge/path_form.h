// How a path reaches the system. The ordinary Win32 form rewrites names:
// it drops a name's trailing dots and spaces and turns a reserved device
// name (nul, con.txt, com1, ...) into that device, in any folder, so that
// such a path names another file than the one a folder listing returned.
// The device-namespace forms (\\.\C:\..., //./C:/..., //?/...) get the same
// rewriting, and their ".." may climb from a drive to the pipes or the
// devices. The literal form (\\?\C:\..., \\?\UNC\server\share\...,
// \\?\Volume{...}\...) names exactly what is written; the library builds
// it wherever the system would otherwise resolve a path to another entry
// than its names say, with "." and ".." resolved by their text first.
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
// NUL.txt, com1, lpt9.log, con , conin$, nul:, nul.txt:s, ...).
bool isReservedDeviceName(const wchar_t* name, std::size_t length);

// True when a path that the ordinary form takes (not one of the
// device-namespace forms) names a device by its last name: a reserved
// device name after the last separator, or after a drive's colon (C:nul).
// A colon elsewhere separates a stream, not a name.
bool lastNameIsDevice(const wchar_t* path, std::size_t length);

// True when one of the path's names is "." or "..".
bool hasDotName(const wchar_t* path, std::size_t length);

// True when the ordinary form would rewrite one of the path's names: a name
// ending in a dot or a space (other than "." and ".."), or a reserved device
// name. Names holding a wildcard are patterns, not names, and are not
// looked at.
bool ordinaryFormRewrites(const wchar_t* path, std::size_t length);

// True for a full drive or UNC path, the only forms the shell's own
// parsing is given: it answers the literal and device-namespace forms with
// an error or reads past the end (Wine's, for //./C:/./..), and it may take
// a relative path for another (Wine's reads /name as a Unix path).
bool isShellForm(const wchar_t* path, std::size_t length);

// What the shell's own parsing is given for a path: a full drive or UNC
// path whose names the ordinary form keeps (the long names of its 8.3
// names too), with backslashes only and repeated separators, "." and ".."
// resolved as the literal form does, without the literal prefix. `path` is
// empty and `refused` false when there is no memory.
struct ShellForm {
    HeapArray<wchar_t> path;
    bool refused = false;
};
ShellForm buildShellForm(const wchar_t* path, std::size_t length);

// How a path goes to the system.
enum class SystemForm {
    AsGiven,  // the system resolves it to what its names say
    Literal,  // buildLiteralForm gives the form to hand the system
    Refused,  // a device-namespace path with "." or ".." names that are no
              // drive's, share's or volume's, or a share root that is none:
              // the system would resolve it to another entry or device
};

// A drive or UNC path goes literal where the ordinary form would rewrite a
// name or could not hold the path (MAX_PATH); a relative one where the
// ordinary form would rewrite a name, and one from the current drive's
// root (\name, /name), unless its last name is a device's (that one stays
// the device); every device-namespace spelling of a drive, share or volume
// path unless it is that literal form already.
SystemForm systemFormOf(const wchar_t* path, std::size_t length);

// True when systemFormOf says Literal.
bool needsLiteralForm(const wchar_t* path, std::size_t length);

// The literal form of a drive, UNC or volume path in any spelling: "\\?\",
// "\\?\UNC\" or "\\?\Volume{...}" before it, forward slashes made
// backslashes, repeated separators and "." names dropped, ".." taking away
// the name before it (never the drive, the share or the volume), a trailing
// separator kept; every other name exactly as written. A relative path is
// first put under the current folder (of its drive). Empty when there is no
// memory or the path has no such root.
HeapArray<wchar_t> buildLiteralForm(const wchar_t* path, std::size_t length);

}  // namespace vantrell
