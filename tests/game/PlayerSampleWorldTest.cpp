// The player controller on the bundled sample world: the player runs on its rig's root
// motion and keeps its feet on the terrain.
#include <cmath>

#include "base/UnitActions.h"
#include "base/UnitSettings.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"

namespace {

class PlayerSampleWorldTest : public SampleWorldGameTest {};

TEST_F(PlayerSampleWorldTest, ThePlayerRunsOverTheTerrainOnItsRootMotion) {
    ASSERT_TRUE(HelpSuppressed);  // the sample's guide is switched off until its conversation runs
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

}  // namespace
