// The loader types a native by its row of the table: the generated types
// match every row, and a call whose types differ from the row's Java
// signature is refused before it reaches the DLL, also when its argument
// bytes add up to the row's.
#include "support/dll_test.h"

#include <stdexcept>

using host::Object;

namespace {

// What the loader says when it refuses to type the native; "" when it does not.
template <class Resolve>
std::string refusal(Resolve resolve) {
    try {
        resolve();
        return "";
    } catch (const std::logic_error& e) {
        return e.what();
    }
}

}  // namespace

TEST(NativeTypes, EveryGeneratedTypeMatchesItsRow) {
    host::Library& dll = host::Library::shared();
#define VANTRELL_RESOLVE(method) EXPECT_EQ(refusal([&] { dll.native<natives::method>(); }), "") << #method;
    VANTRELL_TYPED_NATIVES(VANTRELL_RESOLVE)
#undef VANTRELL_RESOLVE
}

TEST(NativeTypes, RefusesACallTypedOtherwiseThanTheSignature) {
    host::Library& dll = host::Library::shared();
    struct Case {
        const char* what;
        void (*resolve)(host::Library&);
        const char* message;
    } cases[] = {
        {"an int where the signature has a string, same bytes",
         [](host::Library& d) { d.native<Object*(Object*, jint, jint)>("nGetFileInfo"); },
         "nGetFileInfo(Ljava/lang/String;Ljava/lang/String;I)Lcom/vantrell/io/FileInfo;: argument 2 is L, not I"},
        {"a long result where the signature has an object",
         [](host::Library& d) { d.native<jlong(Object*, Object*, jint)>("nGetFileInfo"); },
         "nGetFileInfo(Ljava/lang/String;Ljava/lang/String;I)Lcom/vantrell/io/FileInfo;: the result is L, not J"},
        {"a boolean result where the signature has none",
         [](host::Library& d) { d.native<jboolean(jlong)>("nShellMenuDestroy"); },
         "nShellMenuDestroy(J)V: the result is V, not Z"},
        {"two ints where the signature has a long",
         [](host::Library& d) { d.native<jboolean(jint, jint)>("nFindNextChangeNotification"); },
         "nFindNextChangeNotification(J)Z: called with 2 arguments, not 1"},
        {"a type that is no Java type", [](host::Library& d) { d.native<jboolean(jobject)>("nMoveToTrash"); },
         "nMoveToTrash(Ljava/lang/String;)Z: argument 1 is L, not ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal([&] { c.resolve(dll); }), c.message);
    }
}
