// Every native the table marks guarded, called before nInitStatic, refuses
// with "Not initialized" before it touches an argument or the system, and
// returns the table's default. The natives, their guard and their default
// come from the table; each is called with real, usable arguments, so that
// without its guard it would act on them.
#include "app_classes.h"
#include "method_signature.h"
#include "support/dll_test.h"

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using testing_support::DllTest;

namespace {

host::Object* sampleObject(host::Vm& vm, const std::string& descriptor) {
    if (descriptor == "Ljava/lang/String;") return vm.newString(std::string("C:\\windows\\win.ini"));
    if (descriptor == "[Ljava/lang/String;")
        return vm.newObjectArray(vm.findClass("java/lang/String"), {sampleObject(vm, "Ljava/lang/String;")});
    if (descriptor == "Lorg/eclipse/core/runtime/IProgressMonitor;")
        return host::newProgressMonitor(vm, [] { return false; });
    if (descriptor == "Lcom/vantrell/interfaces/ISyncProgressMonitor;")
        return host::newSyncProgressMonitor(vm, [](jlong) { return true; });
    ADD_FAILURE() << "no sample argument of type " << descriptor;
    return nullptr;
}

// A value of a parameter: an object of its type, zero for a number (for a
// handle: none), false.
template <class T>
T sample(host::Vm& vm, const std::string& descriptor) {
    if constexpr (std::is_same_v<T, host::Object*>)
        return sampleObject(vm, descriptor);
    else
        return T{};
}

template <class... A, size_t... I>
std::tuple<A...> sampleArguments(host::Vm& vm, const std::vector<std::string>& descriptors, std::index_sequence<I...>) {
    return std::tuple<A...>{sample<A>(vm, descriptors.at(I))...};
}

// Calls the native N with sample arguments; true when it returned its
// placeholder.
template <class N, class R, class... A>
bool returnsPlaceholder(host::Library& dll, host::Vm& vm, R (*)(A...)) {
    jnicodec::MethodSignature signature;
    EXPECT_TRUE(jnicodec::parseSignature(N::signature, signature));
    const std::tuple<A...> args = sampleArguments<A...>(vm, signature.parameters, std::index_sequence_for<A...>{});
    const host::NativeOf<N> native = dll.native<N>(vm);
    if constexpr (std::is_void_v<R>) {
        std::apply(native, args);
        return true;
    } else {
        return std::apply(native, args) == N::placeholder;
    }
}

struct GuardedNative {
    const char* method;
    std::function<bool(host::Library&, host::Vm&)> returnsPlaceholder;
};

const std::vector<GuardedNative>& guardedNatives() {
    static const std::vector<GuardedNative> list = [] {
        std::vector<GuardedNative> natives;
#define VANTRELL_GUARDED(N) \
    if (natives::N::guarded) \
        natives.push_back({#N, [](host::Library& dll, host::Vm& vm) { \
                               return returnsPlaceholder<natives::N>(dll, vm, \
                                                                     static_cast<natives::N::type*>(nullptr)); \
                           }});
        VANTRELL_TYPED_NATIVES(VANTRELL_GUARDED)
#undef VANTRELL_GUARDED
        return natives;
    }();
    return list;
}

class Guard : public DllTest {};

}  // namespace

TEST_F(Guard, TheTableGuardsEveryNativeButStartUpTrashAndChangeWatching) {
    std::vector<std::string> open;
    for (const host::NativeEntry& e : host::nativesTable())
        if (!e.guarded) open.push_back(e.method);
    EXPECT_EQ(open, (std::vector<std::string>{"nInitStatic", "nMoveToTrash", "nFindFirstChangeNotification",
                                              "nFindNextChangeNotification", "nFindCloseChangeNotification",
                                              "nWaitForMultipleObjects"}));
    EXPECT_EQ(guardedNatives().size(), host::nativesTable().size() - open.size());
}

TEST_F(Guard, RefusesBeforeInitialisationWithoutTouchingArguments) {
    REQUIRE_FRESH_PROCESS();
    for (const GuardedNative& n : guardedNatives()) {
        SCOPED_TRACE(n.method);
        vm.startCallLog();
        EXPECT_TRUE(n.returnsPlaceholder(dll, vm));
        // The guard's raise and nothing else.
        EXPECT_EQ(
            vm.stopCallLog(),
            (std::vector<std::string>{"ExceptionCheck", "FindClass java/lang/IllegalStateException",
                                      "ThrowNew java/lang/IllegalStateException: Not initialized", "DeleteLocalRef"}));
        expectThrown("java/lang/IllegalStateException", "Not initialized");
    }
}

TEST_F(Guard, LeavesAnExceptionAlreadyPendingAlone) {
    REQUIRE_FRESH_PROCESS();
    for (const GuardedNative& n : guardedNatives()) {
        SCOPED_TRACE(n.method);
        vm.throwNew("java/lang/RuntimeException", "earlier");
        vm.startCallLog();
        EXPECT_TRUE(n.returnsPlaceholder(dll, vm));
        EXPECT_EQ(vm.stopCallLog(), std::vector<std::string>{"ExceptionCheck"});
        expectThrown("java/lang/RuntimeException", "earlier");
    }
}

TEST_F(Guard, RefusesAfterAFailedStartUp) {
    REQUIRE_FRESH_PROCESS();
    vm.faults.missingClass = javaside::urlEx.className;
    dll.native<natives::nInitStatic>()();
    vm.clearPendingException();
    vm.faults = host::Faults{};
    for (const GuardedNative& n : guardedNatives()) {
        SCOPED_TRACE(n.method);
        EXPECT_TRUE(n.returnsPlaceholder(dll, vm));
        expectThrown("java/lang/IllegalStateException", "Not initialized");
    }
}
