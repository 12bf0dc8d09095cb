// Generated spellings of paths (spellings.h) against every native that
// takes a path: both ends of copy, move and links, the query, the update,
// the listing, the comparison, the watch, the recycle bin, and the shell's
// two through the stand-in shell. For each, the native acts on the entry
// the oracle names, or refuses; never on another entry; the test's own
// pipe never sees a client; nothing is left behind.
// VANTRELL_SPELLING_SEED and VANTRELL_SPELLINGS choose the run; the seed
// is printed, and so is every failing spelling in full.
#include "places.h"
#include "spellings.h"
#include "sweep.h"

#include "app_classes.h"

#include "support/dll_test.h"
#include "support/link_stand_in.h"
#include "support/listening_pipe.h"
#include "support/shell_stand_ins.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

using spelling::Spelling;
using spelling::Target;
using testing_support::toUtf8;

namespace {

constexpr std::uint32_t kDefaultSeed = 20270103;
constexpr int kDefaultSpellings = 250;
constexpr int kMostFailuresShown = 30;

std::wstring literal(const std::wstring& path) { return L"\\\\?\\" + path; }

bool sameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::string readExactly(const std::wstring& path) { return testing_support::readFile(literal(path), "<unreadable>"); }

void writeExactly(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(literal(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (h != INVALID_HANDLE_VALUE) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

void removeExactly(const std::wstring& path) {
    const std::wstring lit = literal(path);
    SetFileAttributesW(lit.c_str(), FILE_ATTRIBUTE_NORMAL);
    const DWORD attributes = GetFileAttributesW(lit.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(lit.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((lit + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") removeExactly(path + L"\\" + name);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(lit.c_str());
}

jlong javaTime(const FILETIME& t) {
    const ULONGLONG ticks = (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return jlong(ticks / 10000) - 11644473600000LL;
}

FILETIME fileTime(jlong java) {
    const ULONGLONG ticks = ULONGLONG(java + 11644473600000LL) * 10000;
    return {DWORD(ticks), DWORD(ticks >> 32)};
}

// One entry as the test sees it through the literal form.
struct EntryState {
    DWORD attributes = 0;
    ULONGLONG size = 0;
    jlong written = 0;
    bool operator==(const EntryState& o) const {
        return attributes == o.attributes && size == o.size && written == o.written;
    }
    bool operator!=(const EntryState& o) const { return !(*this == o); }
};
using Snapshot = std::map<std::wstring, EntryState>;  // by path below the folder

void takeSnapshot(const std::wstring& folder, const std::wstring& below, Snapshot& into) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((literal(folder) + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        EntryState& e = into[below + name];
        e.attributes = found.dwFileAttributes;
        e.size = (ULONGLONG(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        e.written = javaTime(found.ftLastWriteTime);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            takeSnapshot(folder + L"\\" + name, below + name + L"\\", into);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

Snapshot snapshotOf(const std::wstring& folder) {
    Snapshot s;
    takeSnapshot(folder, L"", s);
    return s;
}

// ---- what the test puts in the DLL's import table -------------------------

const std::vector<testing_support::LinkRequest>& linkRequests = testing_support::LinkStandIn::requests();

// The system's CreateFileW, recording which file each handle opened.
struct Identity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const Identity& o) const { return volume == o.volume && high == o.high && low == o.low; }
};
std::vector<Identity> openedFiles;
decltype(&CreateFileW) systemCreateFileW = nullptr;
HANDLE WINAPI recordingCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                   DWORD disposition, DWORD flags, HANDLE templateFile) {
    HANDLE h = systemCreateFileW(path, access, share, security, disposition, flags, templateFile);
    BY_HANDLE_FILE_INFORMATION info;
    if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info))
        openedFiles.push_back({info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow});
    return h;
}

Identity identityOf(const std::wstring& path) {
    Identity id;
    HANDLE h = CreateFileW(literal(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info))
        id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    CloseHandle(h);
    return id;
}

// The shell's SHParseDisplayName, recording the file path of each item it
// parsed.
std::vector<std::wstring> shellParsed;
decltype(&SHParseDisplayName) systemParseDisplayName = nullptr;
HRESULT WINAPI recordingParseDisplayName(PCWSTR name, IBindCtx* context, PIDLIST_ABSOLUTE* ids, SFGAOF in,
                                         SFGAOF* out) {
    const HRESULT hr = systemParseDisplayName(name, context, ids, in, out);
    wchar_t path[MAX_PATH];
    if (SUCCEEDED(hr) && *ids) shellParsed.push_back(SHGetPathFromIDListW(*ids, path) ? path : L"<no path>");
    return hr;
}

// A path as the system reads it, without a literal prefix, and with the
// 8.3 names the fixture knows made long: what the oracle's path is
// compared with.
std::wstring asSystemReadsIt(const std::wstring& given, const spelling::Twins& twins) {
    std::wstring path = given;
    if (path.compare(0, 4, L"\\\\?\\") != 0) {
        wchar_t full[1024];
        const DWORD n = GetFullPathNameW(given.c_str(), 1024, full, nullptr);
        path = n > 0 && n < 1024 ? full : L"<unresolved>";
    }
    if (path.compare(0, 4, L"\\\\?\\") == 0 || path.compare(0, 4, L"\\\\.\\") == 0) path = path.substr(4);
    std::wstring longForm;
    std::size_t depth = 0;
    for (std::size_t at = 0; at <= path.size(); ++depth) {
        const std::size_t end = std::min(path.find(L'\\', at), path.size());
        std::wstring name = path.substr(at, end - at);
        if (depth == 0 && !twins.volume.empty() && sameText(name, twins.volume)) name = twins.drive;
        if (depth >= 1 && depth <= twins.folders.size() && sameText(name, twins.shortFolders[depth - 1]))
            name = twins.folders[depth - 1];
        for (std::size_t i = 0; i < twins.entries.size(); ++i) {
            if (depth > twins.folders.size() && sameText(name, twins.shortNames[i])) name = twins.entries[i].name;
        }
        longForm += (depth ? L"\\" : L"") + name;
        at = end + 1;
    }
    while (longForm.size() > 3 && longForm.back() == L'\\') longForm.pop_back();
    return longForm;
}

class SpellingSweep : public reliability::PlacesTest {
protected:
    host::Object* str(const std::wstring& text) { return reliability::javaString(vm, text); }

    void makeFixture();
    void setEntryTime(std::size_t entry);
    void restoreFixture(const Snapshot& now);
    void restoreFixture() { restoreFixture(snapshotOf(twins_.folderPath())); }
    void clearOut() {
        for (const auto& left : snapshotOf(out_)) removeExactly(out_ + L"\\" + left.first);
    }
    void purgeTrash();
    void check(const Spelling& s);
    void fault(const char* native, const std::string& what);
    // The fixture as made, or as the native may have left it (one path changed).
    Snapshot expectFixtureKept(const char* native, const std::wstring& allowed);
    bool pendingAndCleared() {
        const bool pending = !vm.pendingClassName().empty();
        vm.clearPendingException();
        return pending;
    }
    void afterCall(const char* native);
    bool pathIsTarget(const std::wstring& systemPath) const {
        return current_->target.kind != Target::Kind::Device &&
               sameText(asSystemReadsIt(systemPath, twins_), current_->target.path);
    }
    std::wstring below(const std::wstring& path) const { return path.substr(twins_.folderPath().size() + 1); }

    shell_test::ShellScript script_;
    shell_test::StandInExtractor extractor_;
    std::deque<shell_test::StandInContextMenu> menus_;
    spelling::Twins twins_;
    Snapshot baseline_;
    std::vector<Identity> identities_;
    std::wstring out_, source_;
    std::unique_ptr<testing_support::ListeningPipe> pipe_;
    const Spelling* current_ = nullptr;
    int failures_ = 0;
    jlong updates_ = 0;
    int fixturesMended_ = 0;
    LARGE_INTEGER lastCall_ = {};
    std::map<std::string, double> seconds_;
    std::map<std::string, int> acted_, refused_;
};

void SpellingSweep::setEntryTime(std::size_t entry) {
    HANDLE h = CreateFileW(literal(twins_.pathOf(static_cast<int>(entry))).c_str(), GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FILETIME t = fileTime(1000000000000LL + jlong(entry) * 86400000LL);
    SetFileTime(h, nullptr, nullptr, &t);
    CloseHandle(h);
}

void SpellingSweep::makeFixture() {
    const std::wstring folder = twins_.folderPath();
    removeExactly(folder);
    CreateDirectoryW(literal(folder).c_str(), nullptr);
    for (std::size_t i = 0; i < twins_.entries.size(); ++i) {
        const spelling::TwinEntry& e = twins_.entries[i];
        const std::wstring path = twins_.pathOf(static_cast<int>(i));
        if (e.folder)
            CreateDirectoryW(literal(path).c_str(), nullptr);
        else
            writeExactly(path, e.bytes);
    }
    // Every entry's time is its own (folders last: making their files changed them).
    for (std::size_t n = twins_.entries.size(); n-- > 0;) setEntryTime(n);
    identities_.clear();
    for (std::size_t i = 0; i < twins_.entries.size(); ++i)
        identities_.push_back(identityOf(twins_.pathOf(static_cast<int>(i))));
}

// Puts back what a native changed: extra entries go, missing or changed
// ones are made again, and every folder gets its time back.
void SpellingSweep::restoreFixture(const Snapshot& now) {
    if (now == baseline_) return;
    // Out of the current folder first: the system keeps the one it is in.
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    SetCurrentDirectoryW(places_->scratch.path().c_str());
    ++fixturesMended_;
    for (auto e = now.rbegin(); e != now.rend(); ++e) {
        if (!baseline_.count(e->first)) removeExactly(twins_.folderPath() + L"\\" + e->first);
    }
    bool remade = false;
    for (std::size_t i = 0; i < twins_.entries.size(); ++i) {
        const std::wstring key = below(twins_.pathOf(static_cast<int>(i)));
        const auto there = now.find(key);
        if (there != now.end() && there->second == baseline_.at(key)) continue;
        const spelling::TwinEntry& e = twins_.entries[i];
        const std::wstring path = twins_.pathOf(static_cast<int>(i));
        SetFileAttributesW(literal(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (e.folder)
            CreateDirectoryW(literal(path).c_str(), nullptr);
        else
            writeExactly(path, e.bytes);
        remade = remade || there == now.end();
        identities_[i] = identityOf(path);
    }
    for (std::size_t n = twins_.entries.size(); n-- > 0;) {
        const std::wstring key = below(twins_.pathOf(static_cast<int>(n)));
        if (twins_.entries[n].folder || now.find(key) == now.end() || now.at(key) != baseline_.at(key)) setEntryTime(n);
    }
    // Made again, the folders' times moved; a file moved over one is
    // another file now.
    if (remade && snapshotOf(twins_.folderPath()) != baseline_) makeFixture();
    SetCurrentDirectoryW(current);
}

void SpellingSweep::fault(const char* native, const std::string& what) {
    if (++failures_ > kMostFailuresShown) return;
    ADD_FAILURE() << native << ": " << what << "\n  spelling: \"" << toUtf8(current_->text) << "\" ("
                  << current_->grammar << ")\n  oracle: " << spelling::describe(current_->target, twins_);
}

Snapshot SpellingSweep::expectFixtureKept(const char* native, const std::wstring& allowed) {
    // The named entry, what is in it, and the folder it is in may change.
    auto mayChange = [&allowed](const std::wstring& path) {
        if (allowed.empty()) return false;
        const std::size_t cut = allowed.rfind(L'\\');
        return sameText(path, allowed) || (cut != std::wstring::npos && sameText(path, allowed.substr(0, cut))) ||
               (path.size() > allowed.size() && sameText(path.substr(0, allowed.size() + 1), allowed + L"\\"));
    };
    const Snapshot now = snapshotOf(twins_.folderPath());
    for (const auto& e : baseline_) {
        const auto there = now.find(e.first);
        if ((there == now.end() || there->second != e.second) && !mayChange(e.first))
            fault(native, "changed or took away " + toUtf8(e.first));
    }
    for (const auto& e : now) {
        if (!baseline_.count(e.first) && !mayChange(e.first)) fault(native, "made " + toUtf8(e.first));
    }
    return now;
}

// Checked after every call: no JNI rule broken, and the pipe saw no client
// (no native opens a pipe, named or not).
void SpellingSweep::afterCall(const char* native) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    seconds_[native] += double(now.QuadPart - lastCall_.QuadPart) / double(frequency.QuadPart);
    lastCall_ = now;
    for (const std::string& v : vm.violations()) fault(native, "JNI violation: " + v);
    vm.clearViolations();
    if (pipe_->sawClient()) fault(native, "the pipe saw a client");
}

void SpellingSweep::purgeTrash() {
    wchar_t data[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::wstring trash = L"Z:" + std::wstring(data) + L"/Trash";
    for (wchar_t& c : trash) c = c == L'/' ? L'\\' : c;
    const std::string mark = toUtf8(places_->scratch.path().substr(places_->scratch.path().rfind(L'\\') + 1));
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((trash + L"\\info\\*.trashinfo").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring info = trash + L"\\info\\" + found.cFileName;
        if (readExactly(info).find(mark) == std::string::npos) continue;
        const std::wstring name = found.cFileName;
        removeExactly(trash + L"\\files\\" + name.substr(0, name.size() - 10));
        DeleteFileW(info.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

void SpellingSweep::check(const Spelling& s) {
    current_ = &s;
    QueryPerformanceCounter(&lastCall_);
    const Target& t = s.target;
    const bool entry = t.kind == Target::Kind::Entry;
    const bool device = t.kind == Target::Kind::Device;
    const spelling::TwinEntry* e = entry ? &twins_.entries[static_cast<std::size_t>(t.entry)] : nullptr;
    const bool file = e && !e->folder;
    const jlong entryTime = entry ? baseline_.at(below(t.path)).written : 0;
    auto count = [this](const char* native, bool acted) { ++(acted ? acted_ : refused_)[native]; };

    {  // the query
        host::Object* record = dll.native<natives::nGetFileInfo>()(str(s.text), str(L"name"), jint(0));
        const bool refused = pendingAndCleared() || !record;
        if (!refused) {
            const host::FileRecord r = host::readFileRecord(record);
            if (!entry || r.modified != entryTime || r.size != jlong(e->bytes.size()))
                fault("nGetFileInfo", "a record of another entry (size " + std::to_string(r.size) + ")");
        }
        count("nGetFileInfo", !refused);
        afterCall("nGetFileInfo");
    }
    {  // the listing, of the spelling itself and, for a folder, of its entries
        auto list = dll.native<natives::nListFileInfos>();
        host::Object* records = list(str(s.text), jint(0), nullptr, jint(50));
        pendingAndCleared();
        const std::size_t listed = records ? records->elements.size() : 0;
        for (std::size_t i = 0; i < listed; ++i) {
            const host::FileRecord r = host::readFileRecord(records->elements[i]);
            bool known = false;
            for (const auto& b : baseline_) known = known || b.second.written == r.modified;
            if (known && (!entry || r.modified != entryTime))
                fault("nListFileInfos", "listed another entry: " + r.name);
        }
        count("nListFileInfos", listed > 0);
        if (entry && e->folder) {
            const bool trailing = s.text.back() == L'\\' || s.text.back() == L'/';
            host::Object* inside = list(str(s.text + (trailing ? L"*" : L"\\*")), jint(0), nullptr, jint(50));
            pendingAndCleared();
            for (std::size_t i = 0; inside && i < inside->elements.size(); ++i) {
                const host::FileRecord r = host::readFileRecord(inside->elements[i]);
                const auto b = baseline_.find(below(t.path) + L"\\" + testing_support::toWide(r.name));
                if (b == baseline_.end() || b->second.written != r.modified)
                    fault("nListFileInfos", "listed the entries of another folder: " + r.name);
            }
        }
        afterCall("nListFileInfos");
    }
    {  // the update
        const jlong when = 1300000000000LL + 1000 * ++updates_;
        dll.native<natives::nSetFileInfo>()(str(s.text), jint(0x04), when, jlong(0), jlong(0), jint(0));
        const bool refused = pendingAndCleared();
        const Snapshot now = snapshotOf(twins_.folderPath());
        if (entry && now.count(below(t.path)) && now.at(below(t.path)).written == when) {
            count("nSetFileInfo", true);
        } else {
            count("nSetFileInfo", false);
            if (!refused && entry) fault("nSetFileInfo", "no exception, and the entry's time is not set");
        }
        restoreFixture(expectFixtureKept("nSetFileInfo", entry ? below(t.path) : L""));
        afterCall("nSetFileInfo");
    }
    {  // the comparison, with the entry itself (or with victim)
        const std::wstring other = file ? t.path : twins_.pathOf(0);
        const jboolean same = dll.native<natives::nCompareByteByByte>()(str(s.text), str(literal(other)), nullptr);
        const bool refused = pendingAndCleared();
        if (!refused && !(file && same)) fault("nCompareByteByByte", "compared another file without a refusal");
        count("nCompareByteByByte", !refused);
        afterCall("nCompareByteByByte");
    }
    auto copy = dll.native<natives::nCopyFileCallback>();
    auto move = dll.native<natives::nMoveFileCallback>();
    const std::wstring made = out_ + L"\\made";
    {  // the copy's source
        copy(str(s.text), str(literal(made)), false, nullptr);
        const bool refused = pendingAndCleared();
        if (!refused && !(file && readExactly(made) == e->bytes))
            fault("nCopyFileCallback source", "copied another file");
        if (refused && GetFileAttributesW(literal(made).c_str()) != INVALID_FILE_ATTRIBUTES)
            fault("nCopyFileCallback source", "refused, and left a file behind");
        count("nCopyFileCallback source", !refused);
        removeExactly(made);
        afterCall("nCopyFileCallback source");
    }
    const std::string replacement = "replacement bytes, forty-one bytes long.";
    for (const bool moving : {false, true}) {  // the destination of a copy or a move
        const char* native = moving ? "nMoveFileCallback destination" : "nCopyFileCallback destination";
        const std::wstring from = moving ? out_ + L"\\from" : source_;
        if (moving) writeExactly(from, replacement);
        (moving ? move : copy)(str(literal(from)), str(s.text), false, nullptr);
        const bool refused = pendingAndCleared();
        const bool named = t.kind == Target::Kind::Entry || t.kind == Target::Kind::NewName;
        if (!refused) {
            if (device || readExactly(t.path) != replacement)
                fault(native, "success, and the named file does not hold the bytes");
        }
        const Snapshot now = expectFixtureKept(native, named ? below(t.path) : L"");
        if (!refused && t.kind == Target::Kind::Elsewhere) removeExactly(t.path);
        count(native, !refused);
        restoreFixture(now);
        if (moving) removeExactly(from);
        afterCall(native);
    }
    {  // the move's source
        move(str(s.text), str(literal(made)), false, nullptr);
        const bool refused = pendingAndCleared();
        const bool arrived = GetFileAttributesW(literal(made).c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!refused && !(entry && (e->folder || readExactly(made) == e->bytes)))
            fault("nMoveFileCallback source", "moved another entry");
        if (refused && arrived) fault("nMoveFileCallback source", "refused, and left an entry behind");
        expectFixtureKept("nMoveFileCallback source", entry ? below(t.path) : L"");
        count("nMoveFileCallback source", !refused);
        // Moved back, the same entry: only the folders' times are left to mend.
        if (entry && arrived) MoveFileExW(literal(made).c_str(), literal(t.path).c_str(), 0);
        restoreFixture();
        removeExactly(made);
        afterCall("nMoveFileCallback source");
    }
    {  // both ends of a link: the stand-in records what the system would be given
        auto link = dll.native<natives::nCreateSymbolicLink>();
        for (const bool atLink : {true, false}) {
            const char* native = atLink ? "nCreateSymbolicLink link" : "nCreateSymbolicLink target";
            testing_support::LinkStandIn::clear();
            if (atLink)
                link(str(s.text), str(literal(twins_.pathOf(0))), false);
            else
                link(str(literal(out_ + L"\\link")), str(s.text), false);
            const bool refused = pendingAndCleared();
            const bool relative = s.grammar.find("relative") != std::string::npos;
            if (!refused && !linkRequests.empty() && !device && !(relative && !atLink)) {
                const std::wstring& given = atLink ? linkRequests[0].link : linkRequests[0].target;
                if (!pathIsTarget(given)) fault(native, "the system would take \"" + toUtf8(given) + "\"");
            }
            count(native, !refused);
            afterCall(native);
        }
    }
    {  // reading a link: which file did it open?
        openedFiles.clear();
        dll.native<natives::nReadSymbolicLink>()(str(s.text));
        pendingAndCleared();
        for (const Identity& id : openedFiles) {
            for (std::size_t i = 0; i < identities_.size(); ++i) {
                if (id == identities_[i] && int(i) != t.entry) fault("nReadSymbolicLink", "opened another entry");
            }
        }
        count("nReadSymbolicLink", !openedFiles.empty());
        afterCall("nReadSymbolicLink");
    }
    {  // the watch sees a change in the named folder
        const jlong handle = dll.native<natives::nFindFirstChangeNotification>()(str(s.text), false, jint(1));
        pendingAndCleared();
        if (handle != -1) {
            HANDLE watch = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
            if (!(entry && e->folder)) {
                fault("nFindFirstChangeNotification", "watches where the oracle has no folder");
            } else {
                writeExactly(t.path + L"\\change", "c");
                if (WaitForSingleObject(watch, 3000) != WAIT_OBJECT_0)
                    fault("nFindFirstChangeNotification", "a change in the named folder was not seen");
                removeExactly(t.path + L"\\change");
            }
            FindCloseChangeNotification(watch);
        }
        count("nFindFirstChangeNotification", handle != -1);
        if (handle != -1 && entry) setEntryTime(static_cast<std::size_t>(t.entry));
        afterCall("nFindFirstChangeNotification");
    }
    if (HWND window = places_->window()) {  // the shell's menu, through the stand-in shell
        if (script_.menus.empty()) script_.menus.push_back(&menus_.emplace_back(3));
        shellParsed.clear();
        host::Object* paths = reliability::stringArray(vm, {str(s.text)});
        const jlong object = dll.native<natives::nShellMenuAttach>()(jlong(reinterpret_cast<intptr_t>(window)),
                                                                     jlong(0), paths, true, jint(0));
        pendingAndCleared();
        if (object) {
            dll.native<natives::nShellMenuDestroy>()(object);
            pendingAndCleared();
            if (!entry) fault("nShellMenuAttach", "a menu where the oracle has no entry");
            for (const std::wstring& parsed : shellParsed) {
                if (!pathIsTarget(parsed)) fault("nShellMenuAttach", "a menu for " + toUtf8(parsed));
            }
        }
        count("nShellMenuAttach", object != 0);
        afterCall("nShellMenuAttach");
    }
    {  // the thumbnail, through the stand-in shell's extractor
        script_.parsedNames.clear();
        const jlong bitmap = dll.native<natives::nGetThumbnail>()(str(s.text), jint(32), jint(32), jint(0));
        pendingAndCleared();
        if (bitmap) {
            DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(bitmap)));
            const std::vector<std::wstring>& names = script_.parsedNames;
            if (!entry) fault("nGetThumbnail", "a thumbnail where the oracle has no entry");
            if (names.size() < 2 || !pathIsTarget(names[names.size() - 2] + L"\\" + names.back()))
                fault("nGetThumbnail", "a thumbnail of another item");
        }
        extractor_.bitmaps.clear();
        count("nGetThumbnail", bitmap != 0);
        afterCall("nGetThumbnail");
    }
    {  // the recycle bin
        const jboolean recycled = dll.native<natives::nMoveToTrash>()(str(s.text));
        pendingAndCleared();
        if (recycled && !entry) fault("nMoveToTrash", "recycled where the oracle has no entry");
        const Snapshot now = expectFixtureKept("nMoveToTrash", entry ? below(t.path) : L"");
        if (recycled && entry && GetFileAttributesW(literal(t.path).c_str()) != INVALID_FILE_ATTRIBUTES)
            fault("nMoveToTrash", "true, and the entry is still there");
        count("nMoveToTrash", recycled != JNI_FALSE);
        if (recycled) purgeTrash();
        restoreFixture(now);
        afterCall("nMoveToTrash");
    }
}

TEST_F(SpellingSweep, EverySpellingNamesTheOraclesEntryOrIsRefused) {
    const char* seedText = std::getenv("VANTRELL_SPELLING_SEED");
    const char* countText = std::getenv("VANTRELL_SPELLINGS");
    const std::uint32_t seed = seedText ? std::uint32_t(std::strtoul(seedText, nullptr, 0)) : kDefaultSeed;
    const int spellings = countText ? std::atoi(countText) : kDefaultSpellings;
    std::printf("spelling sweep: seed %lu, %d spellings (VANTRELL_SPELLING_SEED, VANTRELL_SPELLINGS)\n",
                static_cast<unsigned long>(seed), spellings);

    twins_.entries = spelling::twinEntries();
    const std::wstring folder = places_->scratch.makeDir(L"twins");
    out_ = places_->scratch.makeDir(L"out");
    source_ = places_->scratch.writeFile(L"source", "replacement bytes, forty-one bytes long.");
    twins_.drive = folder.substr(0, 2);
    for (std::size_t at = 3; at < folder.size();) {
        const std::size_t end = std::min(folder.find(L'\\', at), folder.size());
        twins_.folders.push_back(folder.substr(at, end - at));
        wchar_t shortPath[MAX_PATH];
        const std::wstring upTo = folder.substr(0, end);
        const DWORD n = GetShortPathNameW(upTo.c_str(), shortPath, MAX_PATH);
        const std::wstring shortText = n > 0 && n < MAX_PATH ? shortPath : upTo;
        twins_.shortFolders.push_back(shortText.substr(shortText.rfind(L'\\') + 1));
        at = end + 1;
    }
    twins_.pipeName = L"vantrell-spellings-" + std::to_wstring(GetCurrentProcessId());
    wchar_t volume[64];
    if (GetVolumeNameForVolumeMountPointW((twins_.drive + L"\\").c_str(), volume, 64)) {
        const std::wstring name = volume;  // \\?\Volume{...}\ .
        twins_.volume = name.substr(4, name.size() - 5);
    }
    pipe_ = std::make_unique<testing_support::ListeningPipe>(twins_.pipeName);
    ASSERT_TRUE(pipe_->ready());
    makeFixture();
    for (std::size_t i = 0; i < twins_.entries.size(); ++i) {
        wchar_t shortPath[MAX_PATH];
        const std::wstring path = twins_.pathOf(static_cast<int>(i));
        const DWORD n = GetShortPathNameW(literal(path).c_str(), shortPath, MAX_PATH);
        const std::wstring shortText = n > 0 && n < MAX_PATH ? shortPath : path;
        twins_.shortNames.push_back(shortText.substr(shortText.rfind(L'\\') + 1));
    }
    baseline_ = snapshotOf(folder);
    ASSERT_EQ(baseline_.size(), twins_.entries.size());

    testing_support::LinkStandIn links(dll, testing_support::LinkStandIn::ExistingLink::Accepted);
    host::ImportPatch opens =
        dll.replaceImport("KERNEL32.dll", "CreateFileW", reinterpret_cast<void*>(&recordingCreateFileW));
    systemCreateFileW = opens.original<decltype(&CreateFileW)>();

    host::ImportPatch parses =
        dll.replaceImport("SHELL32.dll", "SHParseDisplayName", reinterpret_cast<void*>(&recordingParseDisplayName));
    systemParseDisplayName = parses.original<decltype(&SHParseDisplayName)>();
    script_.extractor = &extractor_;
    const shell_test::ShellStandIn shell(dll, script_);

    wchar_t startFolder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, startFolder);
    spelling::Generator generator(twins_, seed);
    std::map<std::string, int> kinds;
    const DWORD began = GetTickCount();
    std::wstring cwd;
    reliability::Footprint before;
    for (int i = 0; i < spellings && failures_ <= kMostFailuresShown; ++i) {
        const Spelling s = generator.next(&cwd);
        SetCurrentDirectoryW(cwd.c_str());
        ++kinds[spelling::describe(s.target, twins_).substr(0, 5)];
        check(s);
        // Halfway: the first half lets the system make what it makes once
        // (the trash's and the watch's first use), the second may leave
        // nothing more.
        if (i == spellings / 2) before = reliability::Footprint::take(vm, places_->window());
    }
    SetCurrentDirectoryW(startFolder);
    EXPECT_EQ(reliability::Footprint::take(vm, places_->window()), before);
    EXPECT_EQ(snapshotOf(out_), Snapshot()) << "left in the folder of copies";
    EXPECT_EQ(pipe_->clients, 0) << "the pipe saw clients";
    std::printf("spelling sweep: %lu ms; targets:", static_cast<unsigned long>(GetTickCount() - began));
    for (const auto& k : kinds) std::printf(" %s %d", k.first.c_str(), k.second);
    std::printf("\n");
    std::printf("  fixtures mended %d\n", fixturesMended_);
    for (const auto& a : acted_)
        std::printf("  %-32s acted %5d, refused %5d, %.2f s\n", a.first.c_str(), a.second, refused_[a.first],
                    seconds_[a.first]);
    for (const auto& r : refused_)
        if (!acted_.count(r.first)) std::printf("  %-32s acted %5d, refused %5d\n", r.first.c_str(), 0, r.second);
}

}  // namespace
