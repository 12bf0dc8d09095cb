// nGetUser and nGetGroup against the system's account database.
#include "fileinfo_fixture.h"
#include "java_side.h"

#include <sddl.h>

using namespace fileinfo_tests;
using testing_support::expectedSystemMessage;

namespace {

class Principal : public FileInfoTest {
protected:
    // The bare account name the system gives for a SID.
    static std::string systemAccountName(const wchar_t* sidText) {
        PSID sid = nullptr;
        if (!ConvertStringSidToSidW(sidText, &sid)) return "(no sid)";
        wchar_t name[256], domain[256];
        DWORD nameSize = 256, domainSize = 256;
        SID_NAME_USE use;
        const BOOL ok = LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use);
        LocalFree(sid);
        return ok ? testing_support::toUtf8(name) : "(no account)";
    }
    host::Object* lookUp(bool user, host::Object* sid, jint unused) {
        return user ? getUser(sid, unused) : getGroup(sid, unused);
    }
};

// Pass-throughs of the memory functions that record, in order, which
// blocks go back.
decltype(&GlobalAlloc) systemGlobalAlloc = nullptr;
decltype(&GlobalFree) systemGlobalFree = nullptr;
decltype(&LocalFree) systemLocalFree = nullptr;
int globalAllocs = 0;
int failGlobalAllocAt = 0;  // stands in for an exhausted heap at that allocation
struct Block {
    char kind;  // 'G' global, 'L' local
    void* p;
    SIZE_T bytes;
    bool operator==(const Block& o) const { return kind == o.kind && p == o.p; }
};
std::vector<Block> allocated, freed;
HGLOBAL WINAPI recordingGlobalAlloc(UINT flags, SIZE_T bytes) {
    if (++globalAllocs == failGlobalAllocAt) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL p = systemGlobalAlloc(flags, bytes);
    allocated.push_back({'G', p, bytes});
    return p;
}
HGLOBAL WINAPI recordingGlobalFree(HGLOBAL p) {
    freed.push_back({'G', p, 0});
    return systemGlobalFree(p);
}
HLOCAL WINAPI recordingLocalFree(HLOCAL p) {
    freed.push_back({'L', p, 0});
    return systemLocalFree(p);
}

// Stands in for LookupAccountSidW when the account goes away between the
// sizing lookup and the lookup proper: the system's answer first, then
// ERROR_NONE_MAPPED.
decltype(&LookupAccountSidW) systemLookupAccountSidW = nullptr;
int lookups = 0;
BOOL WINAPI vanishingLookupAccountSidW(LPCWSTR system, PSID sid, LPWSTR name, LPDWORD nameSize, LPWSTR domain,
                                       LPDWORD domainSize, PSID_NAME_USE use) {
    if (++lookups > 1) {
        SetLastError(ERROR_NONE_MAPPED);
        return FALSE;
    }
    return systemLookupAccountSidW(system, sid, name, nameSize, domain, domainSize, use);
}

}  // namespace

TEST_F(Principal, PairsTheArgumentItselfWithTheBareAccountName) {
    const wchar_t* sids[] = {L"S-1-5-21-0-0-0-1000", L"S-1-5-21-0-0-0-513", L"S-1-5-32-544", L"S-1-1-0", L"S-1-5-18"};
    for (const wchar_t* sidText : sids) {
        const std::string expected = systemAccountName(sidText);
        ASSERT_NE(expected.find_first_not_of("()"), std::string::npos);
        for (bool user : {true, false}) {
            for (jint unused : {0, 1, -1}) {
                SCOPED_TRACE(testing::Message() << testing_support::toUtf8(sidText) << " " << unused);
                host::Object* sid = str(sidText);
                host::Object* principal = lookUp(user, sid, unused);
                expectNothingPending();
                ASSERT_NE(principal, nullptr);
                EXPECT_EQ(principal->cls->name, javaside::principal.className);
                using Fields = javaside::principalFields;
                ASSERT_EQ(principal->ctorArgs.size(), size_t(Fields::count));
                EXPECT_EQ(principal->ctorArgs[Fields::sid].obj, sid);
                ASSERT_NE(principal->ctorArgs[Fields::name].obj, nullptr);
                EXPECT_EQ(principal->ctorArgs[Fields::name].obj->utf8(), expected);
                EXPECT_EQ(expected.find('\\'), std::string::npos);
            }
        }
    }
    EXPECT_EQ(systemAccountName(L"S-1-5-32-544"), "Administrators");
}

TEST_F(Principal, RefusedIdentifiers) {
    struct Case {
        const wchar_t* sid;
        const char* className;
        std::string message;
    } cases[] = {
        {L"S-1-5-21-1111-2222-3333-4242", "java/io/IOException", expectedSystemMessage(ERROR_NONE_MAPPED)},
        {L"garbage", "java/io/IOException", expectedSystemMessage(ERROR_INVALID_SID)},
        {nullptr, "java/lang/IllegalArgumentException", "Invalid input path"},
    };
    for (const Case& c : cases) {
        for (bool user : {true, false}) {
            SCOPED_TRACE(c.sid ? testing_support::toUtf8(c.sid) : "null");
            EXPECT_EQ(lookUp(user, c.sid ? str(c.sid) : nullptr, 0), nullptr);
            expectThrown(c.className, c.message);
        }
    }
    vm.faults.failCall(1, {"GetStringChars"});
    EXPECT_EQ(getUser(str(L"S-1-1-0")), nullptr);
    EXPECT_EQ(vm.pendingClassName(), "java/lang/OutOfMemoryError");
    vm.clearPendingException();
}

TEST_F(Principal, BuffersGoBackDomainNameIdentifierOnEveryPath) {
    host::ImportPatch alloc =
        dll.replaceImport("KERNEL32.dll", "GlobalAlloc", reinterpret_cast<void*>(&recordingGlobalAlloc));
    host::ImportPatch globalFree =
        dll.replaceImport("KERNEL32.dll", "GlobalFree", reinterpret_cast<void*>(&recordingGlobalFree));
    host::ImportPatch localFree =
        dll.replaceImport("KERNEL32.dll", "LocalFree", reinterpret_cast<void*>(&recordingLocalFree));
    systemGlobalAlloc = alloc.original<decltype(&GlobalAlloc)>();
    systemGlobalFree = globalFree.original<decltype(&GlobalFree)>();
    systemLocalFree = localFree.original<decltype(&LocalFree)>();

    // A SID whose name and domain differ in length tells the two buffers apart.
    const wchar_t* sidText = L"S-1-5-32-544";
    PSID nativeSid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(sidText, &nativeSid));
    DWORD nameUnits = 0, domainUnits = 0;
    SID_NAME_USE use;
    LookupAccountSidW(nullptr, nativeSid, nullptr, &nameUnits, nullptr, &domainUnits, &use);
    LocalFree(nativeSid);
    const SIZE_T nameBytes = nameUnits * sizeof(wchar_t), domainBytes = domainUnits * sizeof(wchar_t);
    ASSERT_NE(nameBytes, domainBytes);

    struct Case {
        const char* what;
        int failAllocAt;
        void (*inject)(host::Faults&);
        const char* className;
        const char* message;
        std::vector<SIZE_T> allocations;  // in order; freed in the reverse order, the identifier after them
    } cases[] = {
        {"success", 0, [](host::Faults&) {}, "", "", {nameBytes, domainBytes}},
        {"name buffer",
         1,
         [](host::Faults&) {},
         "java/lang/OutOfMemoryError",
         "Cannot allocate memory for principal",
         {}},
        {"domain buffer",
         2,
         [](host::Faults&) {},
         "java/lang/OutOfMemoryError",
         "Cannot allocate memory for principal",
         {nameBytes}},
        {"name string",
         0,
         [](host::Faults& f) {
             f.failCall(1, {"NewString", "NewStringUTF"});
         },
         "java/lang/OutOfMemoryError",
         "",
         {nameBytes, domainBytes}},
        {"principal",
         0,
         [](host::Faults& f) {
             f.failCall(1, {"NewObject", "NewObjectV", "NewObjectA"});
         },
         "java/lang/OutOfMemoryError",
         "",
         {nameBytes, domainBytes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        globalAllocs = 0;
        failGlobalAllocAt = c.failAllocAt;
        allocated.clear();
        freed.clear();
        host::Object* sid = str(sidText);
        c.inject(vm.faults);
        host::Object* principal = getUser(sid);
        EXPECT_EQ(principal == nullptr, *c.className != '\0');
        EXPECT_EQ(vm.pendingClassName(), c.className);
        if (*c.message) {
            EXPECT_EQ(vm.pendingMessage(), c.message);
        }
        vm.clearPendingException();
        vm.faults = host::Faults{};
        const size_t n = c.allocations.size();
        ASSERT_EQ(allocated.size(), n);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(allocated[i].bytes, c.allocations[i]);
        ASSERT_EQ(freed.size(), n + 1);
        for (size_t i = 0; i < n; ++i) EXPECT_TRUE(freed[i] == allocated[n - 1 - i]) << i;
        EXPECT_EQ(freed.back().kind, 'L');  // the identifier, last
    }
}

TEST_F(Principal, AccountGoneBeforeTheSecondLookup) {
    host::ImportPatch patch =
        dll.replaceImport("ADVAPI32.dll", "LookupAccountSidW", reinterpret_cast<void*>(&vanishingLookupAccountSidW));
    systemLookupAccountSidW = patch.original<decltype(&LookupAccountSidW)>();
    lookups = 0;
    EXPECT_EQ(getGroup(str(L"S-1-5-32-544")), nullptr);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_NONE_MAPPED));
    EXPECT_EQ(lookups, 2);
}
