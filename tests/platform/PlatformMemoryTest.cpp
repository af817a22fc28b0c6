#include "platform/PlatformMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizerCountsAll = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SanitizerCountsAll = true;
#else
constexpr bool SanitizerCountsAll = false;
#endif
#else
constexpr bool SanitizerCountsAll = false;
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
// the program's part.
TEST(PlatformMemoryTest, MallocBlocksStayOutOfTheProgramHeap) {
    if (SanitizerCountsAll) GTEST_SKIP() << "under the address sanitizer both figures are its one count";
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

}  // namespace
