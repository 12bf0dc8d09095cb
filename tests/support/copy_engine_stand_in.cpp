#include "copy_engine_stand_in.h"

#include <algorithm>

namespace transfer_test {

namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    void close() {
        if (valid()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

BOOL failWith(DWORD code) {
    SetLastError(code);
    return FALSE;
}

LARGE_INTEGER large(ULONGLONG v) {
    LARGE_INTEGER l;
    l.QuadPart = static_cast<LONGLONG>(v);
    return l;
}

// The copy of CopyFileExW's contract; also the cross-volume part of a move.
BOOL engineCopy(LPCWSTR source, LPCWSTR destination, LPPROGRESS_ROUTINE routine, LPVOID data, LPBOOL cancel,
                bool failIfExists) {
    CopyEngine& engine = copyEngine();
    Handle in(CreateFileW(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!in.valid()) return FALSE;
    LARGE_INTEGER mainSize;
    if (!GetFileSizeEx(in.get(), &mainSize)) return FALSE;
    Handle out(CreateFileW(destination, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.valid()) return failWith(GetLastError() == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : GetLastError());

    std::vector<ULONGLONG> streams{static_cast<ULONGLONG>(mainSize.QuadPart)};
    streams.insert(streams.end(), engine.extraStreams.begin(), engine.extraStreams.end());
    ULONGLONG totalSize = 0;
    for (ULONGLONG s : streams) totalSize += s;

    std::vector<char> buffer(engine.chunkBytes);
    ULONGLONG totalDone = 0;
    bool quiet = routine == nullptr;
    // PROGRESS_STOP and PROGRESS_CANCEL (and the cancel flag) end the copy.
    auto answer = [&](DWORD reason, DWORD stream, ULONGLONG streamSize, ULONGLONG streamDone) -> bool {
        if (cancel && *cancel) {
            out.close();
            DeleteFileW(destination);
            return false;
        }
        if (quiet) return true;
        DWORD a = routine(large(totalSize), large(totalDone), large(streamSize), large(streamDone), stream, reason,
                          in.get(), out.get(), data);
        if (engine.recordCalls) engine.routineCalls.push_back({reason, stream, streamDone, totalDone, a});
        switch (a) {
        case PROGRESS_CONTINUE: return true;
        case PROGRESS_QUIET: quiet = true; return true;
        case PROGRESS_CANCEL:
            out.close();
            DeleteFileW(destination);
            return false;
        default:  // PROGRESS_STOP
            return false;
        }
    };

    for (DWORD n = 1; n <= streams.size(); ++n) {
        const ULONGLONG size = streams[n - 1];
        if (!answer(CALLBACK_STREAM_SWITCH, n, size, 0)) return failWith(ERROR_REQUEST_ABORTED);
        ULONGLONG done = 0;
        while (done < size) {
            const DWORD chunk = static_cast<DWORD>(std::min<ULONGLONG>(engine.chunkBytes, size - done));
            if (n == 1) {
                DWORD got = 0, put = 0;
                if (!ReadFile(in.get(), buffer.data(), chunk, &got, nullptr) || got != chunk) return FALSE;
                if (!WriteFile(out.get(), buffer.data(), chunk, &put, nullptr) || put != chunk) return FALSE;
            }
            done += chunk;
            totalDone += chunk;
            if (!answer(CALLBACK_CHUNK_FINISHED, n, size, done)) return failWith(ERROR_REQUEST_ABORTED);
            if (n == 1 && engine.abortAfterChunks > 0 && done >= ULONGLONG(engine.abortAfterChunks) * engine.chunkBytes)
                return failWith(ERROR_REQUEST_ABORTED);
        }
    }
    return TRUE;
}

BOOL WINAPI standInCopyFileExW(LPCWSTR source, LPCWSTR destination, LPPROGRESS_ROUTINE routine, LPVOID data,
                               LPBOOL cancel, DWORD flags) {
    CopyEngine& engine = copyEngine();
    ++engine.copyCalls;
    engine.flags = flags;
    engine.routineGiven = routine != nullptr;
    engine.cancelFlagGiven = cancel != nullptr;
    return engineCopy(source, destination, routine, data, cancel, (flags & COPY_FILE_FAIL_IF_EXISTS) != 0);
}

BOOL WINAPI standInMoveFileWithProgressW(LPCWSTR source, LPCWSTR destination, LPPROGRESS_ROUTINE routine, LPVOID data,
                                         DWORD flags) {
    CopyEngine& engine = copyEngine();
    ++engine.moveCalls;
    engine.flags = flags;
    engine.routineGiven = routine != nullptr;
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    if (!replace && GetFileAttributesW(destination) != INVALID_FILE_ATTRIBUTES) return failWith(ERROR_ALREADY_EXISTS);
    // The system's own rename decides what one volume is.
    if (MoveFileExW(source, destination, replace ? MOVEFILE_REPLACE_EXISTING : 0)) return TRUE;
    if (GetLastError() != ERROR_NOT_SAME_DEVICE) return FALSE;
    if (!(flags & MOVEFILE_COPY_ALLOWED)) return failWith(ERROR_NOT_SAME_DEVICE);
    if (!engineCopy(source, destination, routine, data, nullptr, !replace)) return FALSE;
    return DeleteFileW(source);
}

}  // namespace

CopyEngine& copyEngine() {
    static CopyEngine engine;
    return engine;
}

CopyEngineStandIn::CopyEngineStandIn(host::Library& dll) {
    copyEngine() = CopyEngine{};
    copy_ = dll.replaceImport("KERNEL32.dll", "CopyFileExW", reinterpret_cast<void*>(&standInCopyFileExW));
    move_ = dll.replaceImport("KERNEL32.dll", "MoveFileWithProgressW",
                              reinterpret_cast<void*>(&standInMoveFileWithProgressW));
}

}  // namespace transfer_test
