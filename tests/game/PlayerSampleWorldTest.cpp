// The player controller on the bundled sample world: walking, turning and the panels.
#include "base/UnitSettings.h"
#include "tests/support/StartupTestSupport.h"

#include <cstdio>

namespace {

class PlayerSampleWorldTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
        LoadGameData();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            TimeScale = 1;
            UpdateGame();
            if (MouseButton != 2) MouseButton = 0;
            KeyDownTable[KeyMouseLeft] = false;
            MouseClickCount = 0;
        }
    }
};

TEST_F(PlayerSampleWorldTest, Probe) {
    std::printf("start %f %f %f action %d help %d\n", PlayerPosition.x, PlayerPosition.y, PlayerPosition.z,
                PlayerAction, HelpSuppressed);
    Frames(5);
    std::printf("after5 %f %f %f action %d t %f\n", PlayerPosition.x, PlayerPosition.y, PlayerPosition.z,
                PlayerAction, PlayerPose.AnimationTime);
    KeyDownTable[38] = true;
    for (int i = 0; i < 6; ++i) {
        Frames(10);
        std::printf("up %f %f %f action %d t %f sf %f\n", PlayerPosition.x, PlayerPosition.y, PlayerPosition.z,
                    PlayerAction, PlayerPose.AnimationTime, PlayerSpeedFactor);
    }
}

}  // namespace
