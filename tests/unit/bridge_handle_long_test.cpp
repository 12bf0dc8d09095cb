// The handle/long conversions (library code linked in) on the architecture
// of this build: out, the pointer-sized value sign-extended; in, the low
// pointer-width bits of the long.
#include "bridge/handle_long.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

using vantrell::handleToLong;
using vantrell::longToHandle;

namespace {

void* pointerOf(std::uintptr_t bits) { return reinterpret_cast<void*>(bits); }

}  // namespace

TEST(HandleLong, InvalidHandleIsMinusOneBothWays) {
    EXPECT_EQ(handleToLong(INVALID_HANDLE_VALUE), -1);
    EXPECT_EQ(longToHandle<HANDLE>(-1), INVALID_HANDLE_VALUE);
    EXPECT_EQ(handleToLong(nullptr), 0);
    EXPECT_EQ(longToHandle<HANDLE>(0), nullptr);
}

TEST(HandleLong, KeepsThePointerWidthAndSignExtends) {
    // A handle with its top 32-bit bit set arrives negative on both.
    const jlong high32 = static_cast<jlong>(static_cast<std::int32_t>(0x80001234u));
    if (sizeof(void*) == 4) {
        EXPECT_EQ(handleToLong(pointerOf(0x80001234u)), high32);
        EXPECT_EQ(handleToLong(pointerOf(0x7FFE0010u)), 0x7FFE0010);
        // Only the low 32 bits of a long are read.
        EXPECT_EQ(longToHandle<void*>(static_cast<jlong>(0x5A5A5A5A00001234ULL)), pointerOf(0x1234));
        EXPECT_EQ(longToHandle<void*>(high32), pointerOf(0x80001234u));
    } else {
        // An address above 4 GiB, as a ShellMenu may have, keeps every bit.
        const std::uint64_t above4G = 0x00007FF6A1B2C3D0ULL;
        EXPECT_EQ(handleToLong(pointerOf(static_cast<std::uintptr_t>(above4G))), static_cast<jlong>(above4G));
        EXPECT_EQ(longToHandle<void*>(static_cast<jlong>(above4G)), pointerOf(static_cast<std::uintptr_t>(above4G)));
        EXPECT_EQ(longToHandle<void*>(static_cast<jlong>(0x5A5A5A5A00001234ULL)),
                  pointerOf(static_cast<std::uintptr_t>(0x5A5A5A5A00001234ULL)));
        // The system's 32-bit handle values come sign-extended in the pointer already.
        EXPECT_EQ(handleToLong(longToHandle<HANDLE>(high32)), high32);
    }
}
