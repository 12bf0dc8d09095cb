// Eight threads, each with its own JNI environment and folder, listing,
// querying, comparing and copying at once for a bounded time. Every result
// is checked; afterwards nothing may have grown (the same figures as the
// soak) and the VM must have seen no breach of JNI discipline.
#include "app_classes.h"
#include "soak_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace soak_test {
namespace {

using host::Object;

constexpr int kThreads = 8;
constexpr auto kRunFor = std::chrono::seconds(4);
constexpr int kEntries = 12;

struct Worker {
    std::unique_ptr<testing_support::ScratchDir> dir;
    std::wstring listed, file, same, other, copy;
    long long rounds = 0;
    long long calls = 0;
    std::string firstWrong;
    int wrong = 0;
};

class Concurrency : public SoakTest {
protected:
    host::NativeOf<natives::nListFileInfos> listFileInfos = dll.native<natives::nListFileInfos>();
    host::NativeOf<natives::nGetFileInfo> getFileInfo = dll.native<natives::nGetFileInfo>();
    host::NativeOf<natives::nCompareByteByByte> compare = dll.native<natives::nCompareByteByByte>();
    host::NativeOf<natives::nCopyFileCallback> copyFile = dll.native<natives::nCopyFileCallback>();

    // One round of the four operations in the worker's folder; "" when all
    // results were right.
    std::string round(Worker& w, int index, Object* monitor) {
        const std::string pendingAtStart = vm.pendingClassName();
        if (!pendingAtStart.empty()) return "pending at start: " + pendingAtStart;
        Object* array = listFileInfos(str(w.listed + L"\\*"), index % 2 ? 0x78 : 0, monitor, 5);
        w.calls += 4;
        if (!vm.pendingClassName().empty()) return "listing raised " + vm.pendingMessage();
        if (!array || array->elements.size() != kEntries) return "listing: wrong number of records";
        const std::string name = "entry-" + std::to_string(index);
        Object* record = getFileInfo(str(w.file), vm.newString(name), 0);
        if (!record || !vm.pendingClassName().empty()) return "query failed";
        using Fields = javaside::fileInfoFields;
        if (record->ctorArgs.size() != Fields::count || record->ctorArgs[Fields::name].obj->utf8() != name ||
            record->ctorArgs[Fields::size].v.j != static_cast<jlong>(1000 + index))
            return "query: wrong record";
        if (compare(str(w.file), str(w.same), monitor) != JNI_TRUE || !vm.pendingClassName().empty())
            return "compare: equal files differ";
        if (compare(str(w.file), str(w.other), nullptr) != JNI_FALSE || !vm.pendingClassName().empty())
            return "compare: different files equal";
        w.calls += 1;
        const jlong copied = copyFile(str(w.file), str(w.copy), false, nullptr);
        if (!vm.pendingClassName().empty()) return "copy raised " + vm.pendingMessage();
        if (copied != 1000 + index) return "copy: wrong byte count";
        if (compare(str(w.file), str(w.copy), nullptr) != JNI_TRUE) return "copy: bytes differ";
        w.calls += 1;
        return "";
    }
};

TEST_F(Concurrency, EightThreadsListQueryCompareAndCopyInFoldersOfTheirOwn) {
    std::vector<Worker> workers(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        Worker& w = workers[t];
        w.dir = std::make_unique<testing_support::ScratchDir>();
        w.listed = w.dir->makeDir(L"listed");
        for (int i = 0; i < kEntries; ++i) w.dir->writeFile(L"listed\\e" + std::to_wstring(i), "x");
        w.file = w.dir->writeFile(L"file", std::string(1000 + t, 'a'));
        w.same = w.dir->writeFile(L"same", std::string(1000 + t, 'a'));
        w.other = w.dir->writeFile(L"other", std::string(1000 + t, 'b'));
        w.copy = *w.dir / L"copy";
    }
    // The file of each worker changes size with its rounds so that the
    // results differ from round to round.
    auto runWorker = [this](Worker& w, int t, std::chrono::steady_clock::time_point until) {
        Object* monitor = host::newProgressMonitor(vm, [] { return false; });
        while (std::chrono::steady_clock::now() < until) {
            const int index = t + static_cast<int>(w.rounds % 7) * kThreads;
            w.dir->writeFile(L"file", std::string(1000 + index, 'a'));
            w.dir->writeFile(L"same", std::string(1000 + index, 'a'));
            w.dir->writeFile(L"other", std::string(1000 + index - 1, 'a') + "b");
            std::string r = round(w, index, monitor);
            ++w.rounds;
            if (!r.empty() && w.wrong++ == 0) w.firstWrong = r;
            vm.clearPendingException();
        }
    };
    auto runAll = [&](std::chrono::steady_clock::duration span) {
        const auto until = std::chrono::steady_clock::now() + span;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { runWorker(workers[t], t, until); });
        for (std::thread& th : threads) th.join();
    };
    // A warm-up run first: Wine and the run-time library make some objects
    // of their own the first time threads contend.
    runAll(std::chrono::milliseconds(1500));
    for (Worker& w : workers) w.rounds = w.calls = 0;
    const Usage before = measure(vm);
    const std::vector<HANDLE> handlesBefore = testing_support::openHandleValues();
    const auto start = std::chrono::steady_clock::now();
    runAll(kRunFor);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = measure(vm);

    long long total = 0;
    for (int t = 0; t < kThreads; ++t) {
        const Worker& w = workers[t];
        std::printf("concurrency thread %d: %lld rounds, %lld native calls\n", t, w.rounds, w.calls);
        total += w.calls;
        EXPECT_EQ(w.wrong, 0) << "thread " << t << ": " << w.firstWrong;
        EXPECT_GT(w.rounds, 0) << "thread " << t;
    }
    std::printf("concurrency: %d threads, %lld native calls in %.2f s\n  before: %s\n  after:  %s\n", kThreads, total,
                seconds, describe(before).c_str(), describe(after).c_str());
    // The thread run-time keeps objects of its own from threads that ended
    // (a thread handle, its events, a named mutex and the folder of named
    // objects), now and then across the run: those kinds, which the library
    // never makes, are left out of the handle figure here; every other new
    // handle counts.
    Usage compared = after;
    compared.openHandles = before.openHandles;
    EXPECT_EQ(growth(before, compared), "");
    const std::string runtimeKinds[] = {"Thread", "Event", "Mutant", "Semaphore", "Directory"};
    for (HANDLE h : testing_support::openHandleValues()) {
        if (std::find(handlesBefore.begin(), handlesBefore.end(), h) != handlesBefore.end()) continue;
        const std::string kind = testing_support::handleKind(h);
        std::printf("  new handle %p: %s\n", h, kind.c_str());
        EXPECT_NE(std::find(std::begin(runtimeKinds), std::end(runtimeKinds), kind), std::end(runtimeKinds))
            << "a new handle of kind " << kind;
    }
}

}  // namespace
}  // namespace soak_test

namespace soak_test {
namespace {

// The scripted monitors' classes are defined by whichever thread makes the
// first monitor: threads that do so at once must end with one class of one
// method and one interface.
TEST(ScriptedMonitorClasses, DefinedOnceWhenManyThreadsMakeTheFirstMonitorAtOnce) {
    host::Vm& vm = host::Vm::shared();
    if (vm.findClass("host/ScriptedProgressMonitor")) GTEST_SKIP() << "needs a process of its own";
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            host::newProgressMonitor(vm, [] { return false; });
            host::newSyncProgressMonitor(vm, [](jlong) { return true; });
        });
    for (std::thread& th : threads) th.join();
    for (const char* name : {"host/ScriptedProgressMonitor", "host/ScriptedSyncProgressMonitor"}) {
        const host::Class* cls = vm.findClass(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->methods.size(), 1u) << name;
        EXPECT_EQ(cls->interfaces.size(), 1u) << name;
    }
}

}  // namespace
}  // namespace soak_test
