// The fault sweep: a native's scenario is run once to count the JNI calls
// it makes that can fail in a real VM (N), then N times more with call 1,
// 2, ..., N failing in turn through the stand-in VM's general fault. Each
// run must end without a JNI violation, with the VM's own exception
// pending (the first one wins), the native's placeholder result, no local
// reference left behind but the result, and the process's footprint as
// before.
#pragma once

#include "loader.h"
#include "vm.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace reliability {

// What can leak across calls: the VM's references and held buffers, the
// process's kernel handles, its GDI and USER objects, and what a native may
// change in a window (its procedure and properties).
struct Footprint {
    size_t globalRefs = 0;
    size_t heldBuffers = 0;
    DWORD handles = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    LONG_PTR windowProcedure = 0;
    int windowProperties = 0;

    // `window` may be null.
    static Footprint take(host::Vm& vm, HWND window);
    bool operator==(const Footprint& o) const {
        return std::tie(globalRefs, heldBuffers, handles, gdiObjects, userObjects, windowProcedure, windowProperties) ==
               std::tie(o.globalRefs, o.heldBuffers, o.handles, o.gdiObjects, o.userObjects, o.windowProcedure,
                        o.windowProperties);
    }
    std::string describe() const;
    friend void PrintTo(const Footprint& f, std::ostream* os) { *os << f.describe(); }
};

// What one call of the native under test left, read as it returned.
struct CallRecord {
    bool made = false;
    uint64_t fallibleCalls = 0;
    std::string faulted;  // the function the fault hit, "" when it did not fire
    std::string pendingClass;
    std::string pendingMessage;
    long leftoverLocals = 0;  // local references beyond the result
    // With Caller::logCalls: every JNI call the native made (Vm::startCallLog).
    std::vector<std::string> calls;
};

// Calls natives as the JVM does (a frame of their own, the class and each
// object argument as local references) and, for the native under test,
// arms the fault just before the call and records what it left.
class Caller {
public:
    Caller(host::Vm& vm, host::Library& dll) : vm_(vm), dll_(dll) {}

    // The native under test: armed with the fault at `failAt` (0: none).
    // The exception it leaves is recorded and cleared. N is its type of
    // typed_natives.h (swept<natives::nGetFileInfo>(path, name, flags)), or
    // a function type with the native's name as the first argument.
    template <class N, class... P, std::enable_if_t<!std::is_function_v<N>, int> = 0>
    auto swept(P... args) {
        return swept<typename N::type>(N::name, args...);
    }
    template <class Sig, class... P, std::enable_if_t<std::is_function_v<Sig>, int> = 0>
    auto swept(const char* method, P... args) {
        vm_.resetStats();
        vm_.faults.failCallAt = failAt;
        return Invoke<Sig>::call(*this, method, true, args...);
    }
    // Any other native the scenario needs (set-up and clean-up).
    template <class N, class... P>
    auto helper(P... args) {
        return Invoke<typename N::type>::call(*this, N::name, false, args...);
    }

    int failAt = 0;
    bool logCalls = false;  // records the native's JNI calls in record.calls
    CallRecord record;

private:
    template <class Sig>
    struct Invoke;
    template <class R, class... A>
    struct Invoke<R(A...)> {
        static R call(Caller& c, const char* method, bool underTest, A... args) {
            Observer observer{c, underTest};
            return c.dll_.native<R(A...)>(method, c.vm_).call(observer, args...);
        }
    };
    // Reads what the native left as it returned, inside its frame.
    struct Observer {
        Caller& caller;
        bool underTest;
        size_t localsBefore = 0;
        void beforeCall() {
            localsBefore = caller.vm_.liveLocalRefs();
            if (underTest && caller.logCalls) caller.vm_.startCallLog();
        }
        void afterCall(bool objectResult) { caller.finish(underTest, localsBefore, objectResult); }
    };

    void finish(bool underTest, size_t localsBefore, bool objectResult);

    host::Vm& vm_;
    host::Library& dll_;
};

// How one run of a scenario ended, judged by its result alone.
struct Verdict {
    bool success = false;      // the main path's result
    bool placeholder = false;  // the result of a failed call
};

struct Scenario {
    const char* native;
    const char* name;
    // Prepares what it needs (without JNI), calls the native through
    // caller.swept once, cleans up what a success left, and judges the result.
    std::function<Verdict(Caller&)> run;
    // A failure path: the exception the run raises without a fault (its
    // result is then the placeholder); "" for a main path.
    const char* raises = "";
    friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.native << " " << s.name; }
};

struct SweepReport {
    uint64_t points = 0;
    std::set<std::string> functionsHit;
};

// Runs the scenario once without a fault (after a warm-up run that lets the
// system make what it makes once per process), then once per failure point;
// every breach is a test failure.
SweepReport sweep(host::Vm& vm, host::Library& dll, const Scenario& scenario, HWND window = nullptr);

// A row of the printed table: "swept | native | scenario | points | functions".
void printRow(const char* native, const char* scenario, const SweepReport& report);

}  // namespace reliability
