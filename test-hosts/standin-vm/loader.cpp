#include "loader.h"

#include <cstring>
#include <utility>

namespace host {

namespace {

std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

const IMAGE_NT_HEADERS* ntHeaders(HMODULE module) {
    auto base = reinterpret_cast<const BYTE*>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}

const IMAGE_DATA_DIRECTORY& directory(HMODULE module, int index) {
    return ntHeaders(module)->OptionalHeader.DataDirectory[index];
}

template <class T>
const T* at(HMODULE module, DWORD rva) {
    return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + rva);
}

}  // namespace

ImportPatch::ImportPatch(void** slot, void* replacement) : slot_(slot), original_(*slot) {
    DWORD old = 0;
    VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &old);
    *slot_ = replacement;
    VirtualProtect(slot_, sizeof(void*), old, &old);
}

ImportPatch::ImportPatch(ImportPatch&& other) noexcept
    : slot_(std::exchange(other.slot_, nullptr)), original_(other.original_) {}

ImportPatch& ImportPatch::operator=(ImportPatch&& other) noexcept {
    if (this != &other) {
        restore();
        slot_ = std::exchange(other.slot_, nullptr);
        original_ = other.original_;
    }
    return *this;
}

ImportPatch::~ImportPatch() { restore(); }

void ImportPatch::restore() {
    if (!slot_) return;
    DWORD old = 0;
    VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &old);
    *slot_ = original_;
    VirtualProtect(slot_, sizeof(void*), old, &old);
    slot_ = nullptr;
}

Library::Library(const std::wstring& path) : module_(LoadLibraryW(path.c_str())) {
    if (!module_)
        throw std::runtime_error("cannot load " + narrow(path) + " (error " + std::to_string(GetLastError()) + ")");
}

Library::~Library() {
    if (module_) FreeLibrary(module_);
}

std::wstring Library::besideExecutable(const wchar_t* fileName) {
    wchar_t exe[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, exe, static_cast<DWORD>(sizeof exe / sizeof exe[0]));
    std::wstring path(exe, n);
    size_t slash = path.find_last_of(L"\\/");
    return path.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + fileName;
}

Library& Library::shared() {
    static Library library(besideExecutable(L"vantrell.dll"));
    return library;
}

void* Library::findNative(const NativeEntry& entry) const {
    std::string decorated = jniDecoratedName(entry);
    if (FARPROC p = GetProcAddress(module_, decorated.c_str())) return reinterpret_cast<void*>(p);
    std::string plain = jniShortName(entry.jniClass, entry.method);
    return reinterpret_cast<void*>(GetProcAddress(module_, plain.c_str()));
}

std::vector<std::string> Library::exportNames() const {
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& dir = directory(module_, IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (!dir.VirtualAddress) return names;
    auto exports = at<IMAGE_EXPORT_DIRECTORY>(module_, dir.VirtualAddress);
    auto nameRvas = at<DWORD>(module_, exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.emplace_back(at<char>(module_, nameRvas[i]));
    return names;
}

std::vector<std::string> Library::importedModules() const {
    std::vector<std::string> modules;
    const IMAGE_DATA_DIRECTORY& dir = directory(module_, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (!dir.VirtualAddress) return modules;
    for (auto d = at<IMAGE_IMPORT_DESCRIPTOR>(module_, dir.VirtualAddress); d->Name; ++d)
        modules.emplace_back(at<char>(module_, d->Name));
    return modules;
}

ImportPatch Library::replaceImport(const char* module, const char* function, void* replacement) {
    const IMAGE_DATA_DIRECTORY& dir = directory(module_, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (dir.VirtualAddress) {
        for (auto d = at<IMAGE_IMPORT_DESCRIPTOR>(module_, dir.VirtualAddress); d->Name; ++d) {
            if (_stricmp(at<char>(module_, d->Name), module) != 0) continue;
            auto names = at<IMAGE_THUNK_DATA>(module_, d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk);
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the import table is written on purpose (made writable first)
            auto slots = const_cast<IMAGE_THUNK_DATA*>(at<IMAGE_THUNK_DATA>(module_, d->FirstThunk));
            for (size_t i = 0; names[i].u1.AddressOfData; ++i) {
                if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) continue;
                auto byName = at<IMAGE_IMPORT_BY_NAME>(module_, static_cast<DWORD>(names[i].u1.AddressOfData));
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                    return ImportPatch(reinterpret_cast<void**>(&slots[i].u1.Function), replacement);
            }
        }
    }
    throw std::runtime_error(std::string("the DLL does not import ") + module + "!" + function);
}

}  // namespace host
