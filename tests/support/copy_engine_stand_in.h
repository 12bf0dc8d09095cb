// Stand-ins for the system's CopyFileExW and MoveFileWithProgressW, put
// into the loaded DLL's import table. Wine's own copy correctly but never
// call the progress routine; these follow the documented contract:
// - a CALLBACK_STREAM_SWITCH call as each stream begins (the first call),
//   then a CALLBACK_CHUNK_FINISHED call per chunk carrying the running
//   totals of the stream and of the whole file;
// - PROGRESS_CONTINUE goes on, PROGRESS_QUIET goes on without further
//   calls, PROGRESS_STOP ends the copy with ERROR_REQUEST_ABORTED and
//   leaves the destination, PROGRESS_CANCEL ends it with
//   ERROR_REQUEST_ABORTED and deletes the destination;
// - COPY_FILE_FAIL_IF_EXISTS fails with ERROR_FILE_EXISTS on an existing
//   destination; a move without MOVEFILE_REPLACE_EXISTING fails with
//   ERROR_ALREADY_EXISTS; a move within one volume is a rename that calls
//   no routine; a move to another volume needs MOVEFILE_COPY_ALLOWED and is
//   a copy (with progress) followed by a delete of the source.
// The main stream is the file's bytes; further streams (alternate data
// streams, which Wine's file systems do not keep) are modelled by their
// sizes only: reported to the routine, not written.
#pragma once

#include "loader.h"

#include <windows.h>

#include <vector>

namespace transfer_test {

struct RoutineCall {
    DWORD reason;
    DWORD streamNumber;
    ULONGLONG streamBytes;
    ULONGLONG totalBytes;
    DWORD answer;
};

struct CopyEngine {
    // Script.
    DWORD chunkBytes = 0x10000;
    std::vector<ULONGLONG> extraStreams;
    // After this many chunks of the main stream the copy ends with
    // ERROR_REQUEST_ABORTED whatever the routine answered, as a request
    // that a driver or the network aborts (0: never).
    int abortAfterChunks = 0;
    bool recordCalls = true;  // off for benchmarks
    // What the DLL asked for.
    int copyCalls = 0;
    int moveCalls = 0;
    DWORD flags = 0;
    bool routineGiven = false;
    bool cancelFlagGiven = false;
    std::vector<RoutineCall> routineCalls;
};

// The state the stand-ins read and write; reset by installing them.
CopyEngine& copyEngine();

// Both stand-ins in the DLL's import table for the life of this object.
class CopyEngineStandIn {
public:
    explicit CopyEngineStandIn(host::Library& dll);

private:
    host::ImportPatch copy_;
    host::ImportPatch move_;
};

}  // namespace transfer_test
