// Fixture of the file metadata tests: the natives typed, records read back,
// and the few system facts the tests compare against.
#pragma once

#include "app_classes.h"
#include "support/dll_test.h"
#include "support/scratch_dir.h"

#include <windows.h>

#include <string>
#include <vector>

namespace fileinfo_tests {

constexpr std::int64_t kEpochDeltaMs = 11644473600000LL;

// A record's constructor arguments by name.
using Record = host::FileRecord;
inline Record readRecord(host::Object* record) { return host::readFileRecord(record); }

// What the system itself reports for a path, in the record's encodings.
WIN32_FILE_ATTRIBUTE_DATA systemAttributes(const std::wstring& path);
jlong javaTime(const FILETIME& time);
FILETIME fileTime(jlong javaTime);
// A sparse file of the given size (beyond 4 GiB takes no space).
void makeSizedFile(const std::wstring& path, std::int64_t size);
void setTimes(const std::wstring& path, const FILETIME* creation, const FILETIME* access, const FILETIME* write);

// Wine as root opens a read-only file for writing; Windows and Wine as
// another user refuse it.
bool readOnlyFilesRefuseWriting(const testing_support::ScratchDir& dir);

class FileInfoTest : public testing_support::DllTest {
protected:
    testing_support::ScratchDir dir;

    void SetUp() override {
        DllTest::SetUp();
        initialise();
    }

    host::Object* str(const std::wstring& text) { return vm.newString(testing_support::toUtf8(text)); }

    host::Object* getFileInfo(host::Object* path, host::Object* name, jint infoFlags) {
        return dll.native<natives::nGetFileInfo>()(path, name, infoFlags);
    }
    host::Object* getFileInfo(const std::wstring& path, jint infoFlags, const std::wstring& name = L"entry") {
        return getFileInfo(str(path), str(name), infoFlags);
    }

    host::Object* listFileInfos(host::Object* pattern, jint infoFlags, host::Object* monitor, jint batchSize) {
        return dll.native<natives::nListFileInfos>()(pattern, infoFlags, monitor, batchSize);
    }
    host::Object* listFileInfos(const std::wstring& folder, jint infoFlags = 0, host::Object* monitor = nullptr,
                                jint batchSize = 100) {
        return listFileInfos(str(folder + L"\\*"), infoFlags, monitor, batchSize);
    }

    void setFileInfo(host::Object* path, jint changeFlags, jlong modified, jlong accessed, jlong created,
                     jint fileMode) {
        dll.native<natives::nSetFileInfo>()(path, changeFlags, modified, accessed, created, fileMode);
    }
    void setFileInfo(const std::wstring& path, jint changeFlags, jlong modified, jlong accessed, jlong created,
                     jint fileMode) {
        setFileInfo(str(path), changeFlags, modified, accessed, created, fileMode);
    }

    host::Object* getUser(host::Object* sid, jint unused = 0) { return dll.native<natives::nGetUser>()(sid, unused); }
    host::Object* getGroup(host::Object* sid, jint unused = 0) { return dll.native<natives::nGetGroup>()(sid, unused); }

    // The names of a listing's records, in order.
    static std::vector<std::string> names(host::Object* array);
    // The names the system's own find functions deliver, "." and ".." left out.
    static std::vector<std::string> systemNames(const std::wstring& folder);
    // Files "<prefix>0000" .. of the given count.
    void makeFiles(const std::wstring& folder, int count, const std::wstring& prefix = L"f");
};

}  // namespace fileinfo_tests
