// A named pipe server of the test's own, listening for one client at a
// time: a test tells by it whether anything connected to the pipe.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

class ListeningPipe {
public:
    // Serves \\.\pipe\<name>.
    explicit ListeningPipe(const std::wstring& name);
    ~ListeningPipe();
    ListeningPipe(const ListeningPipe&) = delete;
    ListeningPipe& operator=(const ListeningPipe&) = delete;

    bool ready() const { return pipe_ != INVALID_HANDLE_VALUE; }
    // True when a client came since the last look; then listens again.
    bool sawClient();
    int clients = 0;  // every client seen

private:
    void listen();
    HANDLE pipe_;
    HANDLE connected_;
    OVERLAPPED overlapped_ = {};
};

}  // namespace testing_support
