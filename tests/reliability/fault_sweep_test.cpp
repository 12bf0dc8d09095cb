// Every native's main path, and the paths where it raises, with each JNI
// call that can fail made to fail in turn (see sweep.h). Each test prints
// its row of the table:
//   swept | native | scenario | failure points | functions the faults hit
// nInitStatic, whose state lasts for the process, is swept in
// init_sweep_test.cpp.
#include "call_log.h"
#include "places.h"
#include "sweep.h"

#include "app_classes.h"
#include "support/copy_engine_stand_in.h"
#include "support/dll_test.h"
#include "support/reparse_stand_in.h"

#include <objbase.h>

#include <memory>

using host::Object;
using reliability::Caller;
using reliability::Places;
using reliability::Scenario;
using reliability::Verdict;

namespace {

Places* current = nullptr;
Places& places() { return *current; }
host::Vm& vm() { return host::Vm::shared(); }
host::Library& dll() { return host::Library::shared(); }
Object* jstr(const std::wstring& text) { return reliability::javaString(vm(), text); }

Verdict objectResult(Object* result, bool success) { return {result != nullptr && success, result == nullptr}; }
Verdict voidResult(const Caller& c) { return {c.record.pendingClass.empty(), true}; }

std::u16string chars(const Object* s) { return s ? s->chars : u"(null)"; }

using Lookup = natives::nGetUser::type;               // and nGetGroup
using CopyOrMove = natives::nCopyFileCallback::type;  // and nMoveFileCallback

jlong asLong(const void* handle) { return static_cast<jlong>(reinterpret_cast<intptr_t>(handle)); }

Verdict principal(Caller& c, const char* native, const wchar_t* sid, const char16_t* name) {
    Object* r = c.swept<Lookup>(native, jstr(sid), jint(0));
    return objectResult(r, r && r->ctorArgs.size() == javaside::principalFields::count &&
                               chars(r->ctorArgs[javaside::principalFields::name].obj) == name);
}

Verdict copyOrMove(Caller& c, const char* native, const std::wstring& source, const std::wstring& destination,
                   jlong bytes) {
    Object* monitor = host::newSyncProgressMonitor(vm(), [](jlong) { return true; });
    const jlong r = c.swept<CopyOrMove>(native, jstr(source), jstr(destination), false, monitor);
    return {r == bytes, r >= 0 && r <= bytes};
}

jlong attachMenu(Caller& c, bool underTest, const std::wstring& second = places().file2) {
    Object* paths = reliability::stringArray(vm(), {jstr(places().file1), jstr(second)});
    const jlong window = asLong(places().window());
    return underTest ? c.swept<natives::nShellMenuAttach>(window, jlong(0), paths, true, jint(0))
                     : c.helper<natives::nShellMenuAttach>(window, jlong(0), paths, true, jint(0));
}

std::vector<Scenario> scenarios() {
    return {
        {"nGetFileInfo", "ExtendedRecordWithOwnerAndGroup",
         [](Caller& c) {
             Object* r = c.swept<natives::nGetFileInfo>(jstr(places().file1), jstr(L"one.bin"), jint(0x78));
             return objectResult(r, r && r->cls->name == javaside::fileInfoEx.className &&
                                        r->ctorArgs.at(javaside::fileInfoExFields::owner).obj &&
                                        r->ctorArgs.at(javaside::fileInfoExFields::group).obj);
         }},
        {"nGetFileInfo", "MissingFile",
         [](Caller& c) {
             Object* r = c.swept<natives::nGetFileInfo>(jstr(places().scratch / L"none"), nullptr, jint(0));
             return objectResult(r, false);
         },
         "java/io/IOException"},
        {"nListFileInfos", "ExtendedRecordsBeyondTheFirstArrayWithAMonitor",
         [](Caller& c) {
             Object* monitor = host::newProgressMonitor(vm(), [] { return false; });
             Object* r =
                 c.swept<natives::nListFileInfos>(jstr(places().listing + L"\\*"), jint(0x78), monitor, jint(1));
             return objectResult(r, r && r->elements.size() == size_t(reliability::kListedFiles));
         }},
        {"nSetFileInfo", "TimesAttributesAndReadOnlyState",
         [](Caller& c) {
             const jlong t = 1500000000000LL;
             c.swept<natives::nSetFileInfo>(jstr(places().file1), jint(0x1F), t, t, t, jint(0x1ff0100));
             return voidResult(c);
         }},
        {"nGetUser", "BuiltInAdministrators",
         [](Caller& c) { return principal(c, "nGetUser", L"S-1-5-32-544", u"Administrators"); }},
        {"nGetGroup", "Everyone", [](Caller& c) { return principal(c, "nGetGroup", L"S-1-1-0", u"Everyone"); }},
        {"nReadSymbolicLink", "StandInLinkData",
         [](Caller& c) {
             host::ImportPatch link = testing_support::standInReparseData(
                 dll(), testing_support::absoluteLink(u"\\??\\C:\\target", u"\\??\\C:\\target"));
             Object* r = c.swept<natives::nReadSymbolicLink>(jstr(places().file1));
             return objectResult(r, chars(r) == u"\\??\\C:\\target");
         }},
        {"nCreateSymbolicLink", "WinesOwnFunction",
         [](Caller& c) {
             c.swept<natives::nCreateSymbolicLink>(jstr(places().scratch / L"link"), jstr(places().file1), false);
             return voidResult(c);
         }},
        {"nCopyFileCallback", "StandInProgressEveryChunk",
         [](Caller& c) {
             transfer_test::CopyEngineStandIn engine(dll());
             return copyOrMove(c, "nCopyFileCallback", places().file1, places().scratch / L"copy.bin",
                               jlong(reliability::kFileBytes));
         }},
        {"nCopyFileCallback", "ExistingDestination",
         [](Caller& c) {
             const jlong r =
                 c.swept<natives::nCopyFileCallback>(jstr(places().file1), jstr(places().file2), true, nullptr);
             return Verdict{false, r == 0};
         },
         "java/io/IOException"},
        {"nMoveFileCallback", "RenameReportedOnce",
         [](Caller& c) {
             const std::wstring source = places().scratch.writeFile(L"move.bin", std::string(100, 'm'));
             const std::wstring destination = places().scratch / L"moved.bin";
             DeleteFileW(destination.c_str());
             return copyOrMove(c, "nMoveFileCallback", source, destination, 100);
         }},
        {"nCompareByteByByte", "SameBytesWithAMonitor",
         [](Caller& c) {
             Object* monitor = host::newProgressMonitor(vm(), [] { return false; });
             const jboolean r =
                 c.swept<natives::nCompareByteByByte>(jstr(places().file1), jstr(places().file2), monitor);
             return Verdict{r == JNI_TRUE, r == JNI_FALSE};
         }},
        {"nCompareByteByByte", "MissingFirstFile",
         [](Caller& c) {
             const jboolean r =
                 c.swept<natives::nCompareByteByByte>(jstr(places().scratch / L"none"), jstr(places().file2), nullptr);
             return Verdict{false, r == JNI_FALSE};
         },
         "java/io/IOException"},
        {"nMoveToTrash", "OneFile",
         [](Caller& c) {
             const std::wstring file = places().scratch.writeFile(L"trash.bin", "t");
             const jboolean r = c.swept<natives::nMoveToTrash>(jstr(file));
             return Verdict{r == JNI_TRUE && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES,
                            r == JNI_FALSE};
         }},
        {"nFindFirstChangeNotification", "Folder",
         [](Caller& c) {
             const jlong r = c.swept<natives::nFindFirstChangeNotification>(jstr(places().watched), false,
                                                                            jint(FILE_NOTIFY_CHANGE_FILE_NAME));
             if (r != -1) FindCloseChangeNotification(reinterpret_cast<HANDLE>(static_cast<intptr_t>(r)));
             return Verdict{r != -1, r == -1};
         }},
        {"nFindNextChangeNotification", "OpenHandle",
         [](Caller& c) {
             HANDLE h = FindFirstChangeNotificationW(places().watched.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
             const jboolean r = c.swept<natives::nFindNextChangeNotification>(asLong(h));
             FindCloseChangeNotification(h);
             return Verdict{r == JNI_TRUE, r == JNI_FALSE};
         }},
        {"nFindNextChangeNotification", "ClosedHandle",
         [](Caller& c) {
             HANDLE h = FindFirstChangeNotificationW(places().watched.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
             FindCloseChangeNotification(h);
             const jboolean r = c.swept<natives::nFindNextChangeNotification>(asLong(h));
             return Verdict{false, r == JNI_FALSE};
         },
         "java/io/IOException"},
        {"nFindCloseChangeNotification", "OpenHandle",
         [](Caller& c) {
             HANDLE h = FindFirstChangeNotificationW(places().watched.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
             const jboolean r = c.swept<natives::nFindCloseChangeNotification>(asLong(h));
             return Verdict{r == JNI_TRUE, r == JNI_FALSE};
         }},
        {"nWaitForMultipleObjects", "TwoHandlesTimeOut",
         [](Caller& c) {
             HANDLE a = FindFirstChangeNotificationW(places().watched.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
             HANDLE b = FindFirstChangeNotificationW(places().listing.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
             Object* handles = vm().newLongArray({asLong(a), asLong(b)});
             const jint r = c.swept<natives::nWaitForMultipleObjects>(handles, false, jint(0));
             FindCloseChangeNotification(b);
             FindCloseChangeNotification(a);
             return Verdict{r == jint(WAIT_TIMEOUT), r == -1};
         }},
        {"nWaitForMultipleObjects", "NoHandles",
         [](Caller& c) {
             const jint r = c.swept<natives::nWaitForMultipleObjects>(vm().newLongArray({}), false, jint(0));
             return Verdict{false, r == -1};
         },
         "java/io/IOException"},
        {"nShellMenuAttach", "TwoFilesRoutedThroughTheWindow",
         [](Caller& c) {
             const jlong r = attachMenu(c, true);
             if (r != 0) c.helper<natives::nShellMenuDestroy>(r);
             return Verdict{r != 0, r == 0};
         }},
        {"nShellMenuAttach", "PathsOfTwoFolders",
         [](Caller& c) {
             const jlong r = attachMenu(c, true, places().listing + L"\\entry100.txt");
             if (r != 0) c.helper<natives::nShellMenuDestroy>(r);
             return Verdict{false, r == 0};
         },
         "java/lang/IllegalArgumentException"},
        {"nShellMenuAttach", "NameTheOrdinaryFormRewrites",
         [](Caller& c) {
             const jlong r = attachMenu(c, true, places().file1 + L".");
             if (r != 0) c.helper<natives::nShellMenuDestroy>(r);
             return Verdict{false, r == 0};
         },
         "java/lang/IllegalArgumentException"},
        {"nShellMenuDestroy", "AttachedMenu",
         [](Caller& c) {
             const jlong object = attachMenu(c, false);
             c.swept<natives::nShellMenuDestroy>(object);
             return Verdict{object != 0 && c.record.pendingClass.empty(), true};
         }},
        {"nShellMenuDestroy", "DestroyedObject",
         [](Caller& c) {
             const jlong object = attachMenu(c, false);
             if (object != 0) c.helper<natives::nShellMenuDestroy>(object);
             c.swept<natives::nShellMenuDestroy>(object);
             return Verdict{false, true};
         },
         "java/lang/IllegalArgumentException"},
        {"nShellMenuDestroy", "Zero",
         [](Caller& c) {
             c.swept<natives::nShellMenuDestroy>(jlong(0));
             return Verdict{false, true};
         },
         "java/lang/NullPointerException"},
        {"nGetThumbnail", "FileWithoutExtractor",
         [](Caller& c) {
             const jlong r = c.swept<natives::nGetThumbnail>(jstr(places().file1), jint(96), jint(64), jint(0));
             return Verdict{r == 0 && c.record.pendingClass.empty(), r == 0};
         }},
        {"nGetThumbnail", "NameTheOrdinaryFormRewrites",
         [](Caller& c) {
             const jlong r = c.swept<natives::nGetThumbnail>(jstr(places().file1 + L" "), jint(96), jint(64), jint(0));
             return Verdict{false, r == 0};
         },
         "java/lang/IllegalArgumentException"},
    };
}

class FaultSweep : public reliability::PlacesTest, public testing::WithParamInterface<Scenario> {
protected:
    void SetUp() override {
        PlacesTest::SetUp();
        current = places_.get();
    }
    void TearDown() override {
        current = nullptr;
        PlacesTest::TearDown();
    }
};

bool needsWindow(const Scenario& s) { return std::string(s.native).rfind("nShellMenu", 0) == 0; }

TEST_P(FaultSweep, EveryFallibleCallFailsCleanly) {
    const Scenario& s = GetParam();
    const bool shell = needsWindow(s);
    if (shell && !places().window()) GTEST_SKIP() << "no top-level window: Wine needs an X display (Xvfb)";
    const reliability::SweepReport report = reliability::sweep(vm, dll, s, shell ? places().window() : nullptr);
    reliability::printRow(s.native, s.name, report);
}

TEST_P(FaultSweep, MakesTheRecordedJniCalls) {
    const Scenario& s = GetParam();
    if (needsWindow(s) && !places().window()) GTEST_SKIP() << "no top-level window: Wine needs an X display (Xvfb)";
    reliability::expectRecordedCalls(vm, dll, s, places().scratch.path());
}

INSTANTIATE_TEST_SUITE_P(Natives, FaultSweep, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& test) {
                             return std::string(test.param.native) + "_" + test.param.name;
                         });

}  // namespace
