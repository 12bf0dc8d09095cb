#include "disk_file.h"

#include "path_form.h"
#include "scoped_handles.h"

#include <cwchar>

namespace vantrell {

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// True when `text` begins with the ASCII word `lowerWord`, case ignored,
// followed by a separator or the end.
bool startsWithName(const wchar_t* text, const char* lowerWord) {
    std::size_t i = 0;
    for (; lowerWord[i]; ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
        if (c != static_cast<wchar_t>(lowerWord[i])) return false;
    }
    return text[i] == L'\0' || isSeparator(text[i]);
}

// Past the next separator, or at the end.
const wchar_t* nextName(const wchar_t* text) {
    while (*text && !isSeparator(*text)) ++text;
    return *text ? text + 1 : text;
}

// \\server\pipe\... and \\server\mailslot\... name no file.
bool isPipeShare(const wchar_t* server) {
    const wchar_t* share = nextName(server);
    return startsWithName(share, "pipe") || startsWithName(share, "mailslot");
}

bool isDrive(const wchar_t* text) {
    const wchar_t c = text[0];
    return ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) && text[1] == L':' && isSeparator(text[2]);
}

// \\?\Volume{...}\ followed by a path in the volume; without the separator
// it names the volume itself.
bool isVolumePath(const wchar_t* text) {
    if (_wcsnicmp(text, L"volume{", 7) != 0) return false;
    const wchar_t* close = std::wcschr(text, L'}');
    return close && isSeparator(close[1]);
}

}  // namespace

DWORD deviceFormRefusal(const wchar_t* systemPath) {
    const std::size_t length = std::wcslen(systemPath);
    switch (pathFormOf(systemPath, length)) {
    case PathForm::Drive: return 0;
    case PathForm::Unc: return isPipeShare(systemPath + 2) ? kNotADiskFile : 0;
    case PathForm::Literal:
    case PathForm::DeviceNamespace: {
        // Past \\?\ (or \\.\, \??\): a drive's path, a share's or a
        // volume's; anything else (a disk, a volume, a pipe, a port, the
        // object manager's root) is a device. So is a path whose "." or ".."
        // the system would resolve, possibly to a pipe or a device.
        if (length < 4) return kNotADiskFile;  // \\. or //?: the namespace itself
        const wchar_t* rest = systemPath + 4;
        if (hasDotName(rest, length - 4)) return kNotADiskFile;
        if (isDrive(rest) || isVolumePath(rest)) return 0;
        if (startsWithName(rest, "unc")) return isPipeShare(nextName(rest)) ? kNotADiskFile : 0;
        return kNotADiskFile;
    }
    case PathForm::Relative:
        // The ordinary form opens the device for a reserved last name.
        return lastNameIsDevice(systemPath, length) ? kNotADiskFile : 0;
    }
    return kNotADiskFile;
}

DWORD deviceHandleRefusal(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK ? 0 : kNotADiskFile; }

DWORD diskFileRefusal(const wchar_t* systemPath) {
    if (const DWORD refusal = deviceFormRefusal(systemPath)) return refusal;
    UniqueHandle probe(CreateFileW(systemPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return probe ? deviceHandleRefusal(probe.get()) : 0;
}

}  // namespace vantrell
