// What the start-up loader and the world reset do for the world services while their own
// units are still to come: the view rings, noon, and a reset that keeps the earlier light
// when the day does not flow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/UnitStartup.h"
#include "data/UnitWorldReset.h"
#include "tests/support/WorldTestSupport.h"
#include "tools/writers/RecordWriter.h"

namespace {

class StartupWorldTest : public WorldTest {
  protected:
    std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("qm_startup_world_" + std::to_string(getpid()));
    void SetUp() override {
        WorldTest::SetUp();
        std::filesystem::create_directories(Dir);
        DataFolder = Dir.string() + "/";
        ASSERT_TRUE(WriteScrambledFile(DataFolder + "SystemInfo.dat", {"TIMEFLOW=0"}));
    }
    void TearDown() override {
        std::filesystem::remove_all(Dir);
        WorldTest::TearDown();
    }
};

// Start-up's own rings and noon are checked with the whole start-up in StartupTest.cpp.

TEST_F(StartupWorldTest, AResetSetsNoonButKeepsTheLightOfTheEarlierDay) {
    SetTimeOfDay(/*force=*/true, 3);
    GroundHeightGrid[5] = 9;
    ResetWorld();
    EXPECT_FLOAT_EQ(TimeOfDay, 0.5f);
    EXPECT_NEAR(LightTime, 3.0f / 24, 1e-6);
    EXPECT_FLOAT_EQ(DayLightFactors[0], 0.1f);
    EXPECT_FLOAT_EQ(GroundHeightGrid[5], 0);
}

}  // namespace
