// A folder of the test's own under the Windows temporary folder, removed
// with everything in it when the test ends.
#pragma once

#include <string>

namespace testing_support {

class ScratchDir {
public:
    ScratchDir();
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

}  // namespace testing_support
