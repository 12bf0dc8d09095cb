// What the content-operation tests share: the natives, files of known
// bytes, and the second volume that ctest maps for them (area.cmake).
#pragma once

#include "support/dll_test.h"
#include "support/scratch_dir.h"

#include <windows.h>

#include <string>

namespace transfer_test {

// n bytes of a pattern that differs from chunk to chunk and by seed.
std::string patternBytes(size_t n, unsigned seed = 1);
using testing_support::readFile;  // "" when it cannot be read
bool exists(const std::wstring& path);

// A folder of the test's own on the drive that area.cmake maps to another
// Linux filesystem; path() is empty when there is none.
class OtherVolumeDir : public testing_support::ScratchDir {
public:
    OtherVolumeDir();
};

class TransferTest : public testing_support::DllTest {
protected:
    using Copy = natives::nCopyFileCallback::type;  // and nMoveFileCallback

    void SetUp() override {
        DllTest::SetUp();
        initialise();
    }
    host::Object* str(const std::wstring& path) { return vm.newString(testing_support::toUtf8(path)); }
    // `name` in the scratch folder, or in `other` on the second volume;
    // empty, and the test failed, when there is no second volume.
    std::wstring placeFor(bool otherVolume, const OtherVolumeDir& other, const std::wstring& name) {
        if (!otherVolume) return scratch / name;
        if (other.path().empty()) {
            ADD_FAILURE() << "no second volume: run through ctest, whose fixture maps one";
            return {};
        }
        return other / name;
    }

    host::NativeOf<natives::nCopyFileCallback> copyFile = dll.native<natives::nCopyFileCallback>();
    host::NativeOf<natives::nMoveFileCallback> moveFile = dll.native<natives::nMoveFileCallback>();
    host::NativeOf<natives::nCompareByteByByte> compare = dll.native<natives::nCompareByteByByte>();
    host::NativeOf<natives::nMoveToTrash> moveToTrash = dll.native<natives::nMoveToTrash>();
    testing_support::ScratchDir scratch;
};

}  // namespace transfer_test
