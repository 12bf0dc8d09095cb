// A folder of the test's own, removed with everything in it when the test
// ends, and the test's reader of whole files.
#pragma once

#include <string>

namespace testing_support {

class ScratchDir {
public:
    // Under the Windows temporary folder; throws when none can be made.
    ScratchDir();
    // In the folder `parent` (a drive such as "D:" among them); path() is
    // empty when `parent` is, or when no folder can be made there.
    explicit ScratchDir(const std::wstring& parent);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::wstring& path() const { return path_; }
    // path() + L"\\" + name
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

    // Writes a file of the given bytes; returns its full path.
    std::wstring writeFile(const std::wstring& name, const std::string& bytes) const;
    std::wstring makeDir(const std::wstring& name) const;

private:
    std::wstring path_;
};

void removeTree(const std::wstring& path);

// The bytes of a file, or `ifUnreadable` when it cannot be opened.
std::string readFile(const std::wstring& path, const std::string& ifUnreadable = "");

}  // namespace testing_support
