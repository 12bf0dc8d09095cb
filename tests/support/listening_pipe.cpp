#include "listening_pipe.h"

namespace testing_support {

ListeningPipe::ListeningPipe(const std::wstring& name)
    : pipe_(CreateNamedPipeW((L"\\\\.\\pipe\\" + name).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                             PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr)),
      connected_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (ready()) listen();
}

ListeningPipe::~ListeningPipe() {
    if (ready()) {
        CancelIo(pipe_);
        CloseHandle(pipe_);
    }
    CloseHandle(connected_);
}

bool ListeningPipe::sawClient() {
    if (WaitForSingleObject(connected_, 0) != WAIT_OBJECT_0) return false;
    ++clients;
    DisconnectNamedPipe(pipe_);
    listen();
    return true;
}

void ListeningPipe::listen() {
    ResetEvent(connected_);
    overlapped_ = {};
    overlapped_.hEvent = connected_;
    if (!ConnectNamedPipe(pipe_, &overlapped_) && GetLastError() == ERROR_PIPE_CONNECTED) SetEvent(connected_);
}

}  // namespace testing_support
