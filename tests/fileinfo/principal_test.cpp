// nGetUser and nGetGroup against the system's account database.
#include "fileinfo_fixture.h"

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
std::vector<std::pair<char, void*>> allocated, freed;  // 'G' global, 'L' local
HGLOBAL WINAPI recordingGlobalAlloc(UINT flags, SIZE_T bytes) {
    if (++globalAllocs == failGlobalAllocAt) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL p = systemGlobalAlloc(flags, bytes);
    allocated.push_back({'G', p});
    return p;
}
HGLOBAL WINAPI recordingGlobalFree(HGLOBAL p) {
    freed.push_back({'G', p});
    return systemGlobalFree(p);
}
HLOCAL WINAPI recordingLocalFree(HLOCAL p) {
    freed.push_back({'L', p});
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
                EXPECT_EQ(principal->cls->name, "com/vantrell/io/Principal");
                ASSERT_EQ(principal->ctorArgs.size(), 2u);
                EXPECT_EQ(principal->ctorArgs[0].obj, sid);
                ASSERT_NE(principal->ctorArgs[1].obj, nullptr);
                EXPECT_EQ(principal->ctorArgs[1].obj->utf8(), expected);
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
    vm.faults.getStringCharsFailAt = 1;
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

    struct Case {
        const char* what;
        int failAllocAt;
        void (*inject)(host::Faults&);
        const char* className;
        const char* message;
        size_t globals;  // blocks allocated (and freed, last first, before the identifier)
    } cases[] = {
        {"success", 0, [](host::Faults&) {}, "", "", 2},
        {"name buffer", 1, [](host::Faults&) {}, "java/lang/OutOfMemoryError", "Cannot allocate memory for principal",
         0},
        {"domain buffer", 2, [](host::Faults&) {}, "java/lang/OutOfMemoryError",
         "Cannot allocate memory for principal", 1},
        {"name string", 0, [](host::Faults& f) { f.newStringFailAt = 1; }, "java/lang/OutOfMemoryError", "", 2},
        {"principal", 0, [](host::Faults& f) { f.newObjectFailAt = 1; }, "java/lang/OutOfMemoryError", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        globalAllocs = 0;
        failGlobalAllocAt = c.failAllocAt;
        allocated.clear();
        freed.clear();
        host::Object* sid = str(L"S-1-5-21-0-0-0-1000");
        c.inject(vm.faults);
        host::Object* principal = getUser(sid);
        EXPECT_EQ(principal == nullptr, *c.className != '\0');
        EXPECT_EQ(vm.pendingClassName(), c.className);
        if (*c.message) {
            EXPECT_EQ(vm.pendingMessage(), c.message);
        }
        vm.clearPendingException();
        vm.faults = host::Faults{};
        ASSERT_EQ(allocated.size(), c.globals);
        ASSERT_EQ(freed.size(), c.globals + 1);
        for (size_t i = 0; i < c.globals; ++i) EXPECT_EQ(freed[i], allocated[c.globals - 1 - i]);
        EXPECT_EQ(freed.back().first, 'L');  // the identifier, last
    }
}

TEST_F(Principal, AccountGoneBeforeTheSecondLookup) {
    host::ImportPatch patch = dll.replaceImport("ADVAPI32.dll", "LookupAccountSidW",
                                                reinterpret_cast<void*>(&vanishingLookupAccountSidW));
    systemLookupAccountSidW = patch.original<decltype(&LookupAccountSidW)>();
    lookups = 0;
    EXPECT_EQ(getGroup(str(L"S-1-5-32-544")), nullptr);
    expectThrown("java/io/IOException", expectedSystemMessage(ERROR_NONE_MAPPED));
    EXPECT_EQ(lookups, 2);
}
