// Only disk files are opened as files. A path can name a device instead
// (NUL, CON, COM1, \\.\PhysicalDrive0, a volume), a named pipe or a
// mailslot: reading one blocks on a console or a pipe or reads a raw disk,
// and writing one writes the device. These tests tell such paths apart
// before anything is read or written.
#pragma once

#include <windows.h>

namespace vantrell {

// The code reported for a path that names no disk file.
constexpr DWORD kNotADiskFile = ERROR_NOT_SUPPORTED;

// By the path's form alone (nothing is opened): zero when `systemPath`
// (a JavaPath's system()) may name a disk file or folder, else
// kNotADiskFile. A pipe is never opened to find out.
DWORD deviceFormRefusal(const wchar_t* systemPath);

// Zero when an open handle is a disk file or folder, else kNotADiskFile.
DWORD deviceHandleRefusal(HANDLE file);

// The form test, then a look at what the path opens (no access asked,
// nothing read): zero when it opens nothing or a disk file or folder.
DWORD diskFileRefusal(const wchar_t* systemPath);

}  // namespace vantrell
