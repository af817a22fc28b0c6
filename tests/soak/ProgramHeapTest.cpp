// The soak judges the program's own heap from lap to lap (scripts/soak-memory-check): the
// blocks the game's code holds, not the graphics driver's, whose software renderer keeps the
// binned data of a varying number of frames and swings the whole heap by megabytes. These
// tests hold blocks taken by each kind of code on a real GL context (offscreen llvmpipe) and
// look at both figures, in the plain build and under the address sanitizer alike.
#include "platform/DrawDevice.h"
#include "platform/PlatformMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/GlTestSupport.h"

namespace {

// Counted from before the test program's first block, as the game counts a run that writes
// its memory report.
[[gnu::constructor(101)]] void CountTheProgramsBlocks() { PlatformCountProgramBlocks(); }

constexpr int64_t Block = int64_t(3) << 20;
// What else a step may take or give back (the test's own bookkeeping, the allocator's rounding).
constexpr int64_t Slack = int64_t(64) << 10;

// A path of that many parts, which the C++ library splits into a list of them for its caller.
std::filesystem::path PathOfParts(size_t parts) {
    std::string text;
    text.reserve(parts * 2);
    for (size_t i = 0; i < parts; ++i) text += "a/";
    return std::filesystem::path(text);
}

struct HeldCase {
    const char* What;
    // Takes the blocks and returns what gives them back.
    std::function<std::function<void()>(TDrawDevice&)> Take;
    bool DriversCopy;  // the driver keeps a copy as large beside the game's
};

// A block counts when the game's code asked for it, wherever it lies: a table of its own, a
// list the C++ library makes for it, its copy of a vertex buffer. The driver's copy of that
// buffer does not, though the game's call made it: a driver that keeps more of its blocks
// from one frame to the next shows in the whole heap, never in the program's.
TEST(ProgramHeapTest, TheGamesBlocksCountAndTheDriversDoNot) {
    std::string error;
    std::unique_ptr<TDrawDevice> device = CreateTestGlDevice("program heap", 64, 64, error);
    if (!device) GTEST_SKIP() << error;
    const HeldCase cases[] = {
        {"the game's table",
         [](TDrawDevice&) {
             auto table = std::make_shared<std::vector<char>>(size_t(Block), 'x');
             return [table]() mutable { table.reset(); };
         },
         false},
        {"the parts of a path, listed by the C++ library",
         [](TDrawDevice&) {
             auto path = std::make_shared<std::filesystem::path>(PathOfParts(size_t(Block / 32)));
             return [path]() mutable { path.reset(); };
         },
         false},
        {"a vertex buffer: the game's copy, and the driver's beside it",
         [](TDrawDevice& d) {
             const VertexBufferId buffer = d.CreateVertexBuffer(int32_t(Block));
             return [&d, buffer] { d.ReleaseVertexBuffer(buffer); };
         },
         true},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.What);
        const PlatformMemoryUseType before = PlatformMemoryUse();
        std::function<void()> give = c.Take(*device);
        const PlatformMemoryUseType held = PlatformMemoryUse();
        const int64_t own = held.ProgramHeap - before.ProgramHeap, whole = held.Heap - before.Heap;
        EXPECT_GE(own, Block);
        if (c.DriversCopy) {
            EXPECT_LT(own, Block + Slack);
            EXPECT_GE(whole - own, Block);
        } else {
            EXPECT_LT(whole - own, Slack);
            EXPECT_LT(own - whole, Slack);
        }
        give();
        const PlatformMemoryUseType after = PlatformMemoryUse();
        EXPECT_LT(after.ProgramHeap - before.ProgramHeap, Slack);
        EXPECT_LT(after.Heap - before.Heap, Slack);
    }
}

}  // namespace
