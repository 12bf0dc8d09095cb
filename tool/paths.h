// Paths as the tool hands them to the library, and the tool's own looks at
// files. A look goes through the library's own path rule (bridge/path_form,
// linked into the tool), so that it names the entry the native names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The path for the library, as typed: a relative name ("a.txt", "sub/b")
// is joined to the current folder, a root-relative one ("\a.txt") to the
// current drive and a drive-relative one ("C:a.txt") to that drive's
// folder; no name is rewritten. Every other form goes as typed.
std::wstring fullPath(const std::wstring& typed);
// The form in which the library hands the path to the system (see
// bridge/java_path.h): the literal form where the ordinary one would
// rewrite a name or cannot hold the path.
std::wstring systemForm(const std::wstring& path);

// The last name of a path ("C:\a\b.txt" -> "b.txt"; trailing separators
// ignored), and the folder that holds it ("C:\a", "C:\a" -> "C:\").
std::wstring baseName(const std::wstring& path);
std::wstring parentOf(const std::wstring& path);

// The names of a path after its drive or share, empty ones left out.
std::vector<std::wstring> namesOf(const std::wstring& path);

// What the system says about a path now.
bool exists(const std::wstring& path);
bool isFolder(const std::wstring& path);
bool sizeOf(const std::wstring& path, uint64_t& size);  // false when it cannot be read
// The bytes the file takes on disk (less than its size for a sparse file).
bool allocatedSizeOf(const std::wstring& path, uint64_t& size);
// True when the folder holds an entry of exactly this last name (letter
// case included): a case variant beside it does not count.
bool existsExactly(const std::wstring& path);
// The entries of the path's folder whose names differ from its last name
// in letter case only, as the folder stores them.
std::vector<std::wstring> caseVariants(const std::wstring& path);

// True when a name holds a character that Windows allows in no file name
// and that a path cannot mean otherwise: a control character or one of
// * ? " < > | (Linux allows them).
bool holdsForbiddenCharacter(const std::wstring& name);

// Why the tool does not hand this path to the library for a command that
// changes files (`changing`) or only reads ("PATH: reason"); "" when it goes. A
// name that Windows cannot open is refused; under Wine a
// name longer than the Linux file system keeps would be cut short and name
// another entry; a name with a case twin beside it (abc.txt and ABC.txt)
// is one that Windows cannot tell apart from its twin, and a name that is
// not there beside one that differs in letter case only (B.TXT beside
// b.txt) is that one for Windows, unless it is `renamedFrom` itself (a
// rename that changes only the letter case).
std::string refusalOf(const std::wstring& path, bool changing, const std::wstring& renamedFrom = {});

// Equal as Windows compares names: ordinal, ignoring letter case.
bool sameIgnoringCase(const std::wstring& a, const std::wstring& b);
// A file's identity: a rename keeps it, a copy makes a new one.
struct Identity {
    bool known = false;
    unsigned long volume = 0, high = 0, low = 0;
    bool operator==(const Identity& o) const {
        return known && o.known && volume == o.volume && high == o.high && low == o.low;
    }
};
Identity identityOf(const std::wstring& path);
// The identity of the path, or of the nearest folder above it that is
// there: its volume (under Wine: its file system) is what counts.
Identity volumeOf(const std::wstring& path);
bool sameVolume(const Identity& a, const Identity& b);

}  // namespace tool
