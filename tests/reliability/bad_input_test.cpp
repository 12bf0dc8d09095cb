// Input no caller should pass, for what the natives' own tests leave out:
// empty, overlong (32,767 characters) and zero-carrying paths in every path
// argument, closed and made-up handles, and native object values whose
// pointer part is zero. Each must end in a Java exception with the
// placeholder result, or in an answer without one; never in a crash, a
// breach of JNI discipline or anything left held.
#include "places.h"
#include "sweep.h"

#include "app_classes.h"

#include "support/dll_test.h"

#include <objbase.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>

using host::Object;
using reliability::Caller;
using reliability::Footprint;
using reliability::Places;

namespace {

struct PathArgument {
    const char* native;
    const char* argument;
    // Calls the native with `bad` in the argument; true when the result is
    // the placeholder. Releases what a success returned.
    std::function<bool(Caller&, Places&, Object* bad)> call;
};

jlong asLong(const void* p) { return static_cast<jlong>(reinterpret_cast<intptr_t>(p)); }

class BadInput : public reliability::PlacesTest {
protected:
    Object* str(const std::wstring& text) { return reliability::javaString(vm, text); }

    // What every bad-input call must leave: a placeholder beside a pending
    // exception, no local reference and no broken JNI rule.
    void expectCleanCall(const reliability::CallRecord& r, bool placeholder) {
        if (!r.pendingClass.empty()) {
            EXPECT_TRUE(placeholder) << "an exception is pending but the result is no placeholder";
        }
        EXPECT_EQ(r.leftoverLocals, 0);
        for (const std::string& v : vm.violations()) ADD_FAILURE() << "JNI violation: " << v;
        vm.clearViolations();
    }
};

std::vector<PathArgument> pathArguments() {
    using O = Object*;
    auto s = [](const std::wstring& t) { return reliability::javaString(host::Vm::shared(), t); };
    auto monitor = [] { return host::newSyncProgressMonitor(host::Vm::shared(), [](jlong) { return true; }); };
    return {
        {"nGetFileInfo", "path",
         [](Caller& c, Places&, O bad) { return !c.swept<natives::nGetFileInfo>(bad, nullptr, jint(0x78)); }},
        {"nListFileInfos", "pattern",
         [](Caller& c, Places&, O bad) {
             return !c.swept<natives::nListFileInfos>(bad, jint(0x78), nullptr, jint(1));
         }},
        {"nSetFileInfo", "path",
         [](Caller& c, Places&, O bad) {
             c.swept<natives::nSetFileInfo>(bad, jint(0x1F), jlong(0), jlong(0), jlong(0), jint(0x1ff0000));
             return true;
         }},
        {"nGetUser", "sid", [](Caller& c, Places&, O bad) { return !c.swept<natives::nGetUser>(bad, jint(0)); }},
        {"nGetGroup", "sid", [](Caller& c, Places&, O bad) { return !c.swept<natives::nGetGroup>(bad, jint(0)); }},
        {"nReadSymbolicLink", "path",
         [](Caller& c, Places&, O bad) { return !c.swept<natives::nReadSymbolicLink>(bad); }},
        {"nCreateSymbolicLink", "link",
         [s](Caller& c, Places& p, O bad) {
             c.swept<natives::nCreateSymbolicLink>(bad, s(p.file1), false);
             return true;
         }},
        {"nCreateSymbolicLink", "target",
         [s](Caller& c, Places& p, O bad) {
             c.swept<natives::nCreateSymbolicLink>(s(p.scratch / L"link"), bad, false);
             return true;
         }},
        {"nCopyFileCallback", "source",
         [s, monitor](Caller& c, Places& p, O bad) {
             return c.swept<natives::nCopyFileCallback>(bad, s(p.scratch / L"copy"), false, monitor()) == 0;
         }},
        {"nCopyFileCallback", "destination",
         [s, monitor](Caller& c, Places& p, O bad) {
             return c.swept<natives::nCopyFileCallback>(s(p.file1), bad, false, monitor()) == 0;
         }},
        {"nMoveFileCallback", "source",
         [s, monitor](Caller& c, Places& p, O bad) {
             return c.swept<natives::nMoveFileCallback>(bad, s(p.scratch / L"moved"), false, monitor()) == 0;
         }},
        {"nMoveFileCallback", "destination",
         [s, monitor](Caller& c, Places& p, O bad) {
             const std::wstring source = p.scratch.writeFile(L"move.bin", "m");
             return c.swept<natives::nMoveFileCallback>(s(source), bad, false, monitor()) == 0;
         }},
        {"nCompareByteByByte", "file1",
         [s](Caller& c, Places& p, O bad) {
             return c.swept<natives::nCompareByteByByte>(bad, s(p.file2), nullptr) == JNI_FALSE;
         }},
        {"nCompareByteByByte", "file2",
         [s](Caller& c, Places& p, O bad) {
             return c.swept<natives::nCompareByteByByte>(s(p.file1), bad, nullptr) == JNI_FALSE;
         }},
        {"nMoveToTrash", "path",
         [](Caller& c, Places&, O bad) { return c.swept<natives::nMoveToTrash>(bad) == JNI_FALSE; }},
        {"nFindFirstChangeNotification", "folder",
         [](Caller& c, Places&, O bad) {
             const jlong h = c.swept<natives::nFindFirstChangeNotification>(bad, false, jint(1));
             if (h != -1) FindCloseChangeNotification(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)));
             return h == -1;
         }},
        {"nShellMenuAttach", "paths element",
         [](Caller& c, Places& p, O bad) {
             if (!p.window()) return true;
             const jlong object = c.swept<natives::nShellMenuAttach>(
                 asLong(p.window()), jlong(0), reliability::stringArray(host::Vm::shared(), {bad}), true, jint(0));
             if (object) c.helper<natives::nShellMenuDestroy>(object);
             return object == 0;
         }},
        {"nGetThumbnail", "path",
         [](Caller& c, Places&, O bad) {
             const jlong bitmap = c.swept<natives::nGetThumbnail>(bad, jint(32), jint(32), jint(0));
             if (bitmap) DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(bitmap)));
             return bitmap == 0;
         }},
    };
}

TEST_F(BadInput, EmptyOverlongAndZeroCarryingPathsInEveryPathArgument) {
    const std::wstring overlong = L"C:\\" + std::wstring(32767 - 3, L'a');
    ASSERT_EQ(overlong.size(), 32767u);
    const struct {
        const char* kind;
        std::wstring text;
    } kinds[] = {
        {"empty", L""},
        {"overlong", overlong},
        {"zero inside", places_->scratch / (std::wstring(L"one.bin") + L'\0' + L"tail")},
    };
    for (const PathArgument& a : pathArguments()) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(a.native) + " " + a.argument + ": " + k.kind);
            // The first round lets the system make what it makes once (the
            // shell's objects); the second must leave the footprint as it was.
            for (int round = 0; round < 2; ++round) {
                const Footprint before = Footprint::take(vm, nullptr);
                Caller caller(vm, dll);
                const bool placeholder = a.call(caller, *places_, str(k.text));
                const reliability::CallRecord& r = caller.record;
                expectCleanCall(r, placeholder);
                if (round == 0) continue;
                EXPECT_EQ(Footprint::take(vm, nullptr), before);
                std::printf(
                    "bad input | %-28s %-13s | %-11s | %s %s\n", a.native, a.argument, k.kind,
                    r.pendingClass.empty() ? (placeholder ? "placeholder" : "answered") : r.pendingClass.c_str(),
                    r.pendingMessage.c_str());
            }
        }
    }
}

// Paths a caller may well pass: names the ordinary Win32 form rewrites
// (each with a twin it would name instead), devices, pipes, the literal
// forms, long paths, mixed separators and relative paths; and zeros. Each
// native's answer is printed as a table; the refusals the library owes are
// checked.
class HostilePaths : public BadInput {
protected:
    std::wstring literal(const std::wstring& path) { return L"\\\\?\\" + path; }
    void write(const std::wstring& path, const std::string& bytes) {
        HANDLE h = CreateFileW(literal(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << testing_support::toUtf8(path);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }
    std::string read(const std::wstring& path) {
        HANDLE h =
            CreateFileW(literal(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "<missing>";
        char buffer[64];
        DWORD n = 0;
        ReadFile(h, buffer, sizeof buffer, &n, nullptr);
        CloseHandle(h);
        return std::string(buffer, n);
    }
    // Writes a file of the bytes unless it already has their size.
    void keep(const std::wstring& path, const std::string& bytes) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(literal(path).c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
            data.nFileSizeLow == bytes.size())
            return;
        write(path, bytes);
    }
    // The hostile files and their twins, made again before every call
    // where a call took them away or wrote them over.
    void prepare() {
        for (const wchar_t* name :
             {L"victim.", L"victim", L"trail ", L"trail", L"nul", L"con.txt", L"aux", L"com1", L"lpt1", L"conin$"})
            keep(places_->scratch / name, testing_support::toUtf8(name));
        CreateDirectoryW(literal(longFolder()).c_str(), nullptr);
        keep(longFile(), "long");
        CopyFileW(places_->file2.c_str(), places_->file1.c_str(), TRUE);
    }
    std::wstring longFolder() { return places_->scratch / std::wstring(150, L'd'); }
    // The path with its last name's 8.3 form (as given when there is none).
    static std::wstring shortName(const std::wstring& path) {
        wchar_t shortPath[MAX_PATH];
        const DWORD n = GetShortPathNameW((L"\\\\?\\" + path).c_str(), shortPath, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return path;
        const std::wstring found = shortPath;
        return path.substr(0, path.rfind(L'\\')) + found.substr(found.rfind(L'\\'));
    }
    std::wstring longFile() { return longFolder() + L"\\" + std::wstring(150, L'f'); }
};

TEST_F(HostilePaths, EveryPathArgumentNamesTheWrittenFileOrRefuses) {
    prepare();
    const std::wstring one = places_->file1;
    std::wstring mixed = one;
    mixed[mixed.rfind(L'\\')] = L'/';
    mixed[2] = L'/';
    ASSERT_GT(longFile().size(), 300u);
    ASSERT_TRUE(SetCurrentDirectoryW(places_->scratch.path().c_str()));
    enum Expect { Any, Refused, Device };
    const struct {
        const char* kind;
        std::wstring text;
        Expect expect;
    } kinds[] = {
        {"zero inside", one + L'\0' + L"tail", Refused},
        {"zero at start", L'\0' + one, Refused},
        {"trailing dot", places_->scratch / L"victim.", Any},
        {"trailing space", places_->scratch / L"trail ", Any},
        {"nul in folder", places_->scratch / L"nul", Any},
        {"con.txt", places_->scratch / L"con.txt", Any},
        {"aux", places_->scratch / L"aux", Any},
        {"com1", places_->scratch / L"com1", Any},
        {"lpt1", places_->scratch / L"lpt1", Any},
        {"conin$", places_->scratch / L"conin$", Any},
        {"device NUL", L"NUL", Device},
        {"device CON", L"CON", Device},
        {"device COM1", L"COM1", Device},
        {"raw disk", L"\\\\.\\PhysicalDrive0", Device},
        {"pipe", L"\\\\.\\pipe\\vantrell-none", Device},
        {"\\\\.\\ form of victim.", L"\\\\.\\" + places_->scratch / L"victim.", Any},
        {"//?/ form of trail ", L"//?/" + places_->scratch / L"trail ", Any},
        {"\\\\?\\ with ..", L"\\\\?\\" + places_->scratch / L"sub\\..\\victim.", Any},
        {".. to a pipe", L"\\\\.\\C:\\..\\pipe\\vantrell-none", Any},
        {".. from a pipe", L"\\\\.\\pipe\\..\\" + places_->scratch / L"victim.", Any},
        {"8.3 name of victim.", shortName(places_->scratch / L"victim."), Any},
        {"relative victim.", L"victim.", Any},
        {"device NUL:", L"NUL:", Device},
        {"device nul.txt:s", L"nul.txt:s", Device},
        {"\\\\?\\ form", literal(one), Any},
        {"\\\\?\\UNC\\ form", L"\\\\?\\UNC\\localhost\\vantrell-none\\one.bin", Any},
        {"300 characters", longFile(), Any},
        {"mixed slashes", mixed, Any},
        {"relative", L"one.bin", Any},
    };
    { SCOPED_TRACE("GoogleTest makes the lock of its traces on first use"); }
    const std::set<std::string> deviceRefusers = {"nGetFileInfo", "nCopyFileCallback", "nMoveFileCallback",
                                                  "nCompareByteByByte"};
    for (const PathArgument& a : pathArguments()) {
        {
            // A first call lets the system make what it makes once.
            prepare();
            Caller warmUp(vm, dll);
            a.call(warmUp, *places_, str(places_->file1));
            vm.clearViolations();
        }
        // Taking a footprint costs tens of milliseconds under Wine: one
        // for all the kinds of a native's argument.
        prepare();
        const Footprint before = Footprint::take(vm, nullptr);
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(a.native) + " " + a.argument + ": " + k.kind);
            prepare();
            Caller caller(vm, dll);
            const bool placeholder = a.call(caller, *places_, str(k.text));
            const reliability::CallRecord& r = caller.record;
            expectCleanCall(r, placeholder);
            if (k.expect == Refused) {
                const bool trash = std::string(a.native) == "nMoveToTrash";
                EXPECT_EQ(r.pendingClass, trash ? "" : "java/lang/IllegalArgumentException");
                EXPECT_TRUE(placeholder);
            }
            if (k.expect == Device && deviceRefusers.count(a.native)) {
                EXPECT_EQ(r.pendingClass, "java/io/IOException");
            }
            // The twins are never touched.
            EXPECT_EQ(read(places_->scratch / L"victim"), "victim");
            EXPECT_EQ(read(places_->scratch / L"trail"), "trail");
            std::printf("hostile path | %-28s %-11s | %-15s | %s %s\n", a.native, a.argument, k.kind,
                        r.pendingClass.empty() ? (placeholder ? "placeholder" : "answered") : r.pendingClass.c_str(),
                        r.pendingMessage.c_str());
        }
        prepare();
        EXPECT_EQ(Footprint::take(vm, nullptr), before) << a.native << " " << a.argument;
    }
    SetCurrentDirectoryW(L"C:\\");
}

// The recycle bin takes a name of fewer than MAX_PATH characters (the shell
// answers a longer one with DE_PATHTOODEEP; Wine's overruns its stack), and
// the shell's list form ends a name at a zero character: a path with one
// inside would name a second item for the recycle bin, or for deletion for
// good where the shell cannot recycle it. Such paths move nothing.
TEST_F(BadInput, RecycleBinPathsTheShellCannotTakeAsOneNameMoveNothing) {
    auto trash = dll.native<natives::nMoveToTrash>();
    places_->scratch.makeDir(std::wstring(200, L'd'));
    const std::wstring tooLong =
        places_->scratch.writeFile(std::wstring(200, L'd') + L"\\" + std::wstring(60, L'f'), "x");
    ASSERT_GE(tooLong.size(), size_t(MAX_PATH));
    const std::wstring first = places_->scratch.writeFile(L"first", "1");
    const std::wstring second = places_->scratch.writeFile(L"second", "2");
    for (const std::wstring& path : {tooLong, first + L'\0' + second}) {
        EXPECT_EQ(trash(str(path)), JNI_FALSE);
        expectNothingPending();
    }
    for (const std::wstring& file : {tooLong, first, second})
        EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << testing_support::toUtf8(file);
    EXPECT_EQ(trash(str(first)), JNI_TRUE);  // the same path without the tail goes
    EXPECT_EQ(GetFileAttributesW(first.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(BadInput, ClosedAndMadeUpHandles) {
    HANDLE closed = FindFirstChangeNotificationW(places_->watched.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    FindCloseChangeNotification(closed);
    auto next = dll.native<natives::nFindNextChangeNotification>();
    auto close = dll.native<natives::nFindCloseChangeNotification>();
    auto wait = dll.native<natives::nWaitForMultipleObjects>();
    { SCOPED_TRACE("GoogleTest makes the lock of its traces on first use"); }
    const Footprint before = Footprint::take(vm, nullptr);
    for (const jlong h : {asLong(closed), jlong(0x7FFFFFF0), jlong(0x12345678abcdLL), jlong(-1)}) {
        SCOPED_TRACE(h);
        // -1 is the process's own pseudo handle, which the system takes and
        // ignores where it can.
        if (next(h) == JNI_FALSE) expectThrown("java/io/IOException", vm.pendingMessage());
        expectNothingPending();
        // Closing a closed handle's value again would close whatever took the
        // value since (here GoogleTest's own): only values no handle has.
        if (h != asLong(closed)) {
            close(h);
            expectNothingPending();
        }
        const jint waited = wait(vm.newLongArray({h}), false, 0);
        if (waited == -1) {
            EXPECT_EQ(vm.pendingClassName(), "java/io/IOException");
            vm.clearPendingException();
        }
        expectNothingPending();
    }
    EXPECT_EQ(Footprint::take(vm, nullptr), before);
}

TEST_F(BadInput, NativeObjectWhosePointerPartIsZeroIsNoObject) {
    if (sizeof(void*) != 4) GTEST_SKIP() << "a 64-bit pointer is the whole long: only 0 has a zero pointer part";
    auto destroy = dll.native<natives::nShellMenuDestroy>();
    for (const jlong value : {jlong(0x100000000LL), jlong(-0x100000000LL), jlong(0x7FFFFFFF00000000LL)}) {
        SCOPED_TRACE(value);
        destroy(value);
        expectNothingPending();
    }
}

}  // namespace
