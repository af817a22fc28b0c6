#include "platform/PlatformMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// Blocks kept where the compiler cannot see them go unused, so no new and delete pair is
// left out.
void* volatile HeldBlockSink = nullptr;

constexpr size_t HeldBlockBytes = size_t(3) << 20;

struct alignas(256) WideRow {
    char bytes[256];
};

struct HeldBlockCase {
    const char* name;
    std::function<void*()> take;
    std::function<void(void*)> give;
};

// Every form of new the program's code uses is counted while the block is held, and given
// back when it is deleted: a table that grows shows in the program's heap, and one that is
// freed does not stay there.
TEST(PlatformMemoryTest, EveryFormOfNewCountsWhileHeld) {
    const HeldBlockCase cases[] = {
        {"new[]", [] { return static_cast<void*>(new char[HeldBlockBytes]); },
         [](void* p) { delete[] static_cast<char*>(p); }},
        {"new", [] { return static_cast<void*>(new std::array<char, HeldBlockBytes>); },
         [](void* p) { delete static_cast<std::array<char, HeldBlockBytes>*>(p); }},
        {"aligned new[]", [] { return static_cast<void*>(new WideRow[HeldBlockBytes / sizeof(WideRow)]); },
         [](void* p) { delete[] static_cast<WideRow*>(p); }},
        {"nothrow new[]", [] { return static_cast<void*>(new (std::nothrow) char[HeldBlockBytes]); },
         [](void* p) { delete[] static_cast<char*>(p); }},
        {"a vector's storage",
         [] {
             auto* v = new std::vector<int>;
             v->resize(HeldBlockBytes / sizeof(int));
             return static_cast<void*>(v);
         },
         [](void* p) { delete static_cast<std::vector<int>*>(p); }},
        {"a string's storage", [] { return static_cast<void*>(new std::string(HeldBlockBytes, 'x')); },
         [](void* p) { delete static_cast<std::string*>(p); }},
    };
    for (const HeldBlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t before = PlatformMemoryUse().ProgramHeap;
        void* block = c.take();
        ASSERT_NE(block, nullptr);
        HeldBlockSink = block;
        const int64_t held = PlatformMemoryUse().ProgramHeap;
        EXPECT_GE(held - before, int64_t(HeldBlockBytes));
        EXPECT_LT(held - before, int64_t(HeldBlockBytes) + (64 << 10));
        c.give(HeldBlockSink);
        HeldBlockSink = nullptr;
        EXPECT_LT(PlatformMemoryUse().ProgramHeap - before, int64_t(64 << 10));
    }
}

// What C code takes with malloc (the graphics driver's blocks) is in the whole heap but not in
// the program's part. Under the address sanitizer the program's part is told by who asked for
// a block, and this test's own malloc is the program's (tests/soak/ProgramHeapTest.cpp holds a
// driver's blocks in both builds).
TEST(PlatformMemoryTest, MallocBlocksStayOutOfTheProgramHeap) {
    if (UnderAddressSanitizer) GTEST_SKIP() << "under the address sanitizer the program's own malloc counts";
    const PlatformMemoryUseType before = PlatformMemoryUse();
    void* block = std::malloc(HeldBlockBytes);
    ASSERT_NE(block, nullptr);
    HeldBlockSink = block;
    const PlatformMemoryUseType held = PlatformMemoryUse();
    EXPECT_GE(held.Heap - before.Heap, int64_t(HeldBlockBytes));
    EXPECT_LT(held.ProgramHeap - before.ProgramHeap, int64_t(64 << 10));
    EXPECT_LT(held.ProgramHeap, held.Heap);
    std::free(HeldBlockSink);
    HeldBlockSink = nullptr;
}

// The mapping of /proc/self/smaps that holds an address, and whether it is marked for large
// pages ("hg" among its VmFlags); false when no mapping holds it.
bool MarkedForLargePages(const void* address) {
    std::FILE* maps = std::fopen("/proc/self/smaps", "r");
    if (!maps) return false;
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    bool inside = false, marked = false;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long long from = 0, to = 0;
        char dash = 0;
        if (std::sscanf(line, "%llx%c%llx ", &from, &dash, &to) == 3 && dash == '-') {
            inside = at >= from && at < to;
        } else if (inside && std::string(line).rfind("VmFlags:", 0) == 0) {
            marked = std::string(line).find(" hg") != std::string::npos;
            break;
        }
    }
    std::fclose(maps);
    return marked;
}

// A block as big as a full-size world's file, or a table of its objects, lies where large
// pages were asked for: on the virtual machines the game runs on, every 4 KB page touched
// for the first time costs tens of microseconds, and such blocks were most of a start.
TEST(PlatformMemoryTest, BigBlocksLieWhereLargePagesWereAskedFor) {
    if (UnderAddressSanitizer) GTEST_SKIP() << "the address sanitizer's allocator lays out its own heap";
    PlatformPrepareMemory();
    for (const size_t bytes : {size_t(31) << 20, size_t(96) << 20}) {
        SCOPED_TRACE(bytes);
        void* block = std::malloc(bytes);
        ASSERT_NE(block, nullptr);
        HeldBlockSink = block;
        EXPECT_TRUE(MarkedForLargePages(static_cast<char*>(block) + bytes / 2));
        std::free(HeldBlockSink);
        HeldBlockSink = nullptr;
    }
}

}  // namespace
