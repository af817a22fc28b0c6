// The player controller on the bundled sample world: the player runs on its rig's root
// motion and keeps its feet on the terrain.
#include <cmath>

#include "base/UnitActions.h"
#include "base/UnitSettings.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"

namespace {

using PlayerSampleWorldTest = SampleWorldNoGuideTest;

TEST_F(PlayerSampleWorldTest, ThePlayerRunsOverTheTerrainOnItsRootMotion) {
    const Vector3Type start = PlayerPosition;
    Frames(5);
    EXPECT_EQ(PlayerAction, ActionStand);
    KeyDownTable[38] = true;  // Up, running (the start value)
    Frames(60);
    EXPECT_EQ(PlayerAction, ActionRunF);
    // "RunF" carries the body 2.7 units in 20 frames; STATSPEED gives an unfit runner 0.95.
    const float ran = std::hypot(PlayerPosition.x - start.x, PlayerPosition.z - start.z);
    EXPECT_NEAR(ran, 60 * 2.7f / 20 * 0.95f, 0.5f);
    EXPECT_NEAR(PlayerPosition.y, GetGroundHeight(PlayerPosition.x, PlayerPosition.z), 0.01f);
    KeyDownTable[38] = false;
    Frames(1);
    EXPECT_EQ(PlayerAction, ActionStand);
}

// Each run key moves the player its own way, relative to where it faces: the rig's own
// backward and sideways motions, not the forward one they would fall back to.
TEST_F(PlayerSampleWorldTest, EachRunKeyMovesThePlayerItsOwnWay) {
    const struct {
        int32_t Key;
        uint8_t Action;
        float Ahead, Side;  // the expected way: along the facing and to its right
    } cases[] = {{38, ActionRunF, 1, 0}, {40, ActionRunB, -1, 0}, {37, ActionRunL, 0, -1}, {39, ActionRunR, 0, 1}};
    Frames(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        const Vector3Type start = PlayerPosition, forward = PlayerPose.Forward;
        KeyDownTable[size_t(c.Key)] = true;
        Frames(20);
        EXPECT_EQ(PlayerAction, c.Action);
        KeyDownTable[size_t(c.Key)] = false;
        Frames(1);
        const Vector3Type right = Vector3(forward.z, 0, -forward.x);
        const float dx = PlayerPosition.x - start.x, dz = PlayerPosition.z - start.z;
        const float moved = std::hypot(dx, dz);
        EXPECT_GT(moved, 1.0f);
        const float ahead = dx * forward.x + dz * forward.z, side = dx * right.x + dz * right.z;
        EXPECT_NEAR(ahead / moved, c.Ahead, 0.1f);
        EXPECT_NEAR(side / moved, c.Side, 0.1f);
    }
}

}  // namespace
