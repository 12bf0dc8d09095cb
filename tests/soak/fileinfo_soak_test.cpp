// The file metadata natives, soaked.
#include "app_classes.h"
#include "soak_fixture.h"

namespace soak_test {
namespace {

using host::Object;

class FileInfoSoak : public SoakTest {
protected:
    host::NativeOf<natives::nGetFileInfo> getFileInfo = dll.native<natives::nGetFileInfo>();
    host::NativeOf<natives::nListFileInfos> listFileInfos = dll.native<natives::nListFileInfos>();
    host::NativeOf<natives::nSetFileInfo> setFileInfo = dll.native<natives::nSetFileInfo>();
    host::NativeOf<natives::nGetUser> getUser = dll.native<natives::nGetUser>();
    host::NativeOf<natives::nGetGroup> getGroup = dll.native<natives::nGetGroup>();
};

constexpr int kListed = 20;
constexpr jint kWritableMode = 0x16d0000 | 0x920000;

TEST_F(FileInfoSoak, QueriesListingsUpdatesAndPrincipals) {
    const std::wstring file = scratch.writeFile(L"entry.txt", "0123456789");
    const std::wstring folder = scratch.makeDir(L"listed");
    for (int i = 0; i < kListed; ++i) scratch.writeFile(L"listed\\f" + std::to_wstring(i), "x");
    Object* filePath = str(file);
    Object* name = str(L"entry.txt");
    Object* missing = str(scratch / L"missing");
    Object* pattern = str(folder + L"\\*");
    Object* missingPattern = str(scratch / L"missing\\*");
    Object* carryOn = host::newProgressMonitor(vm, [] { return false; });
    Object* cancel = host::newProgressMonitor(vm, [] { return true; });
    Object* raising = host::newProgressMonitor(vm, [this] {
        vm.throwNew("java/lang/IllegalStateException", "monitor broke");
        return false;
    });
    auto listed = [&](Object* array, size_t n) {
        std::string p = pending(nullptr);
        if (!p.empty()) return p;
        return expect(array && array->elements.size() == n, "wrong number of records");
    };
    Object* admins = str(L"S-1-5-32-544");
    Object* unknownSid = str(L"S-1-5-21-1111-2222-3333-4242");
    Object* garbage = str(L"garbage");

    soak({
        {"nGetFileInfo", "file",
         [&] {
             Object* r = getFileInfo(filePath, name, 0);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r && r->ctorArgs.size() == javaside::fileInfoFields::count, "no FileInfo") : p;
         }},
        {"nGetFileInfo", "file, all fields",
         [&] {
             Object* r = getFileInfo(filePath, name, 0x78);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r && r->ctorArgs.size() == javaside::fileInfoExFields::count, "no FileInfoEx")
                              : p;
         }},
        {"nGetFileInfo", "missing file",
         [&] { return getFileInfo(missing, name, 0) ? "a record" : pending("java/io/IOException"); }},
        {"nGetFileInfo", "null path",
         [&] { return getFileInfo(nullptr, name, 0) ? "a record" : pending("java/lang/IllegalArgumentException"); }},
        {"nListFileInfos", "folder", [&] { return listed(listFileInfos(pattern, 0, nullptr, 100), kListed); }},
        {"nListFileInfos", "folder, all fields, monitor",
         [&] { return listed(listFileInfos(pattern, 0x78, carryOn, 3), kListed); }},
        {"nListFileInfos", "cancelled", [&] { return listed(listFileInfos(pattern, 0, cancel, 4), 4); }},
        {"nListFileInfos", "monitor raises",
         [&] {
             return listFileInfos(pattern, 0, raising, 4) ? "an array" : pending("java/lang/IllegalStateException");
         }},
        {"nListFileInfos", "missing folder",
         [&] { return listFileInfos(missingPattern, 0, nullptr, 4) ? "an array" : pending("java/io/IOException"); }},
        {"nListFileInfos", "null pattern",
         [&] {
             return listFileInfos(nullptr, 0, nullptr, 4) ? "an array" : pending("java/lang/IllegalArgumentException");
         }},
        {"nSetFileInfo", "times and attributes",
         [&] {
             setFileInfo(filePath, 0x0F, 1600000000000LL, 1600000001000LL, 0, kWritableMode);
             return pending(nullptr);
         }},
        {"nSetFileInfo", "missing file",
         [&] {
             setFileInfo(missing, 0x0F, 1600000000000LL, 1600000001000LL, 0, kWritableMode);
             return pending("java/io/IOException");
         }},
        {"nSetFileInfo", "null path",
         [&] {
             setFileInfo(nullptr, 0x04, 0, 0, 0, kWritableMode);
             return pending("java/lang/IllegalArgumentException");
         }},
        {"nGetUser", "known account",
         [&] {
             Object* r = getUser(admins, 0);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r != nullptr, "no Principal") : p;
         }},
        {"nGetUser", "unknown account",
         [&] { return getUser(unknownSid, 0) ? "a Principal" : pending("java/io/IOException"); }},
        {"nGetUser", "not a SID", [&] { return getUser(garbage, 0) ? "a Principal" : pending("java/io/IOException"); }},
        {"nGetUser", "null",
         [&] { return getUser(nullptr, 0) ? "a Principal" : pending("java/lang/IllegalArgumentException"); }},
        {"nGetGroup", "known account",
         [&] {
             Object* r = getGroup(admins, 0);
             std::string p = pending(nullptr);
             return p.empty() ? expect(r != nullptr, "no Principal") : p;
         }},
        {"nGetGroup", "unknown account",
         [&] { return getGroup(unknownSid, 0) ? "a Principal" : pending("java/io/IOException"); }},
        {"nGetGroup", "null",
         [&] { return getGroup(nullptr, 0) ? "a Principal" : pending("java/lang/IllegalArgumentException"); }},
    });
}

}  // namespace
}  // namespace soak_test
