// A generator of spellings of paths, with the oracle that says what each
// one names. The oracle is the grammar's own: a spelling is built from a
// root, the names below it (noise included: ".", "x\..", ".." above the
// root) and a final name, so what it denotes is known before any text is
// made. Names are kept as written; "." and ".." are resolved by their text
// and never climb above a drive's root; a relative path's reserved last
// name is the device.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace spelling {

// What a spelling denotes.
struct Target {
    enum class Kind {
        Entry,      // an entry of the fixture: `entry` indexes Twins::entries
        NewName,    // a name that does not exist, at `path`
        Elsewhere,  // a path outside the fixture (above the root: C:\pipe\x, C:\NUL)
        Device,     // a device or a pipe
    };
    Kind kind = Kind::Device;
    int entry = -1;
    std::wstring path;  // the full path, long names, as the literal form would name it (no \\?\)
};

struct Spelling {
    std::wstring text;
    Target target;
    std::string grammar;  // which productions made it
};

struct TwinEntry {
    std::wstring name;    // as it is in the folder
    std::wstring parent;  // "" for the twins folder, else the name of its folder there
    bool folder = false;
    std::string bytes;  // a file's, each of its own length
};

// The fixture's layout: the folder of twins under `base` and its entries;
// the names of the folders from the drive's root to it, with their short
// forms where the system has one.
struct Twins {
    std::wstring drive;                      // "C:"
    std::vector<std::wstring> folders;       // below the drive's root, down to the twins folder
    std::vector<std::wstring> shortFolders;  // each one's 8.3 name, or the same name
    std::vector<TwinEntry> entries;
    std::vector<std::wstring> shortNames;  // per entry: its 8.3 name, or the same name
    std::wstring pipeName;                 // the test's own pipe's name
    std::wstring volume;                   // the drive's Volume{...} name, or empty

    std::wstring folderPath() const;  // C:\...\twins
    std::wstring pathOf(int entry) const;
};

// The entries every run makes: twins that the ordinary form would confuse,
// files named nul and con.txt, a long name with an 8.3 form, two folders.
std::vector<TwinEntry> twinEntries();

class Generator {
public:
    Generator(const Twins& twins, std::uint32_t seed) : twins_(twins), random_(seed) {}

    // One spelling; `cwd` is set to the current folder the relative ones
    // assume (the test makes it current before using the spelling).
    Spelling next(std::wstring* cwd);

private:
    const Twins& twins_;
    std::mt19937 random_;
};

std::string describe(const Target& target, const Twins& twins);

}  // namespace spelling
