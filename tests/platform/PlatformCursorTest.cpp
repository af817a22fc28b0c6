// The mouse look's cursor as a steady hand moves it: reads at each frame's start and warps
// back to the centre in the frame's tick, with motion arriving at any moment in between.
#include "platform/PlatformCursor_local.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Centre = 512;

// One frame: the cursor is read, then `beforeWarp` pixels of motion arrive, the look warps it
// home, then `afterWarp` arrive before the next frame's read.
struct FrameMotion {
    int BeforeWarp, AfterWarp;
};

// The offsets from the centre the look sees, frame by frame; the cursor starts at the centre.
std::vector<int> OffsetsSeen(const std::vector<FrameMotion>& frames, bool twoWarps = false) {
    CursorCarryType carry;
    int cursor = Centre, y = 0;
    std::vector<int> seen;
    for (const FrameMotion& f : frames) {
        int x = cursor;
        carry.Read(x, y);
        seen.push_back(x - Centre);
        cursor += f.BeforeWarp;
        carry.Warp(cursor, 0, Centre, 0);
        if (twoWarps) carry.Warp(Centre, 0, Centre, 0);  // a second return home in the same tick
        cursor = Centre + f.AfterWarp;
    }
    int x = cursor;
    carry.Read(x, y);
    seen.push_back(x - Centre);
    return seen;
}

int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

TEST(CursorCarryTest, EveryPixelTheHandMovesTurnsTheLookOnce) {
    const struct {
        const char* What;
        std::vector<FrameMotion> Frames;
        bool TwoWarps;
        std::vector<int> Seen;
    } cases[] = {
        {"motion only after the warps", {{0, 6}, {0, 6}, {0, 6}}, false, {0, 6, 6, 6}},
        {"motion between a read and its warp comes with the next read",
         {{2, 4}, {2, 4}, {0, 0}},
         false,
         {0, 6, 6, 0}},
        {"a second warp in the tick counts nothing twice", {{2, 4}, {2, 4}}, true, {0, 6, 6}},
        {"a still hand: nothing", {{0, 0}, {0, 0}}, false, {0, 0, 0}},
        {"back and forth", {{-3, 1}, {3, -1}}, false, {0, -2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::vector<int> seen = OffsetsSeen(c.Frames, c.TwoWarps);
        EXPECT_EQ(seen, c.Seen);
        int moved = 0;
        for (const FrameMotion& f : c.Frames) moved += f.BeforeWarp + f.AfterWarp;
        EXPECT_EQ(Sum(seen), moved);
    }
}

// A read outside the window (the cursor's client position from the screen's) keeps nothing
// and measures nothing from it: the next warp inside carries no leap across the edge.
TEST(CursorCarryTest, AReadOutsideTheWindowCarriesNothing) {
    CursorCarryType carry;
    int x = Centre + 40, y = 0;
    carry.Read(x, y);
    carry.Warp(Centre + 45, 0, Centre, 0);  // 5 kept
    carry.ReadOutside();
    carry.Warp(2000, 0, Centre, 0);  // from outside: no base to measure from
    x = Centre, y = 0;
    carry.Read(x, y);
    EXPECT_EQ(x, Centre + 0);
}

}  // namespace
