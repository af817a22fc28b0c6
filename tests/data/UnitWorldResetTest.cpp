// The world reset: an empty, drawable map, the characters' needs, the guide and the sky.
#include <gtest/gtest.h>

#include "base/UnitGlobal.h"
#include "base/UnitRandom.h"
#include "core/UnitFrame.h"
#include "data/UnitWorldReset.h"
#include "tests/support/WorldFixtures.h"
#include "world/UnitDayTime.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

namespace {

// Checks the state that ResetWorld leaves in the program's global lists, grids and sky values.
// Each test first spoils some of those globals or sets the inputs the reset reads, then calls
// ResetWorld and compares the globals with the expected start state. Nothing is passed in or
// returned, so the order of set-up, reset and checks carries the whole test. SetUp runs before
// each test, and two of the tests call the reset repeatedly with fresh inputs.
class WorldResetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUpWorldCatalogues();
        SeedFrameRandom(7);
    }
};

TEST_F(WorldResetTest, EmptiesTheMapAndFlattensTheWholeGrid) {
    MapWidth = MapHeight = 4;  // the reset covers the whole capacity whatever the map's size
    MapObjectList.resize(3);
    MapItemList.resize(2);
    MapFXList.resize(1);
    // The marks sit at the last index of each grid, so a reset that stopped after the 4 by 4 cells
    // of this map would leave them behind.
    MapObjectCells[CellGridSize - 1].Add(0);
    MapFXCells[5].Add(0);
    GroundCellGrid[CellGridSize - 1].Layer1 = 3;
    GroundCellGrid[CellGridSize - 1].Layer1Rotation = 2;
    GroundHeightGrid[CornerGridSize - 1] = 9;
    ResetWorld();
    EXPECT_TRUE(MapObjectList.empty());
    EXPECT_TRUE(MapItemList.empty());
    EXPECT_EQ(MapFXList.size(), 1u);  // effects are not emptied
    EXPECT_TRUE(MapObjectCells[CellGridSize - 1].Empty());
    // The effect cells must be emptied even though the effect list itself keeps its entry.
    EXPECT_TRUE(MapFXCells[5].Empty());
    const GroundCellType& cell = GroundCellGrid[CellGridSize - 1];
    EXPECT_EQ(cell.Layer1, 0);
    EXPECT_EQ(cell.Layer1Saved, 0);
    EXPECT_EQ(cell.Layer2, -1);
    EXPECT_EQ(cell.ShadeLayer, -1);
    EXPECT_EQ(cell.ShadeLayerSaved, -1);
    EXPECT_EQ(cell.DensityPatch, -1);
    EXPECT_EQ(cell.Layer1Rotation, 2);  // the other bytes keep their values
    EXPECT_EQ(GroundHeightGrid[CornerGridSize - 1], 0);
    EXPECT_EQ(GroundAlphaGrid[CornerGridSize - 1], 255);
    EXPECT_EQ(GroundColorGrid[CornerGridSize - 1], 0xFFFFFFFFu);
    EXPECT_EQ(SkyObject.ObjectType, 0);
    EXPECT_EQ(SkyObject.LineFrame, -1);
    EXPECT_EQ(SkyObject.Up.y, 1);
    EXPECT_EQ(SkyObject.Scale, 1);
    EXPECT_EQ(WaterBuiltPhase, -1.0f);
    EXPECT_EQ(MoonPhase, 12);
    EXPECT_NEAR(TimeOfDay, 0.5f, 1e-6);
}

TEST_F(WorldResetTest, RefillsNeedsAndClearsCounters) {
    // The count of 5 must not multiply the weight: 2.0 + 2.01 gives the 4.01 expected below, while
    // counting pieces would give 12.01.
    CharacterList[0].Inventory = {{0, 5, false}, {1, 1, false}};  // weights 2.0 and 2.01, one per entry
    CharacterList[2].HealthMax = 80;
    CharacterList[2].Health = 3;
    CharacterList[2].Level = 4;
    CharacterList[2].ItemWeightMax = 50;
    CharacterList[2].Skills[60] = 3;
    CharacterList[2].WeaponSkillsMax[17] = 1;
    ResetWorld();
    for (const CharacterItemType& c : CharacterList) {
        EXPECT_EQ(c.Health, c.HealthMax);
        EXPECT_EQ(c.Fatigue, c.FatigueMax);
        EXPECT_EQ(c.Level, 0);
        EXPECT_NEAR(c.ItemWeight, 4.01f, 1e-5);
        EXPECT_EQ(c.ItemWeightMax, 0);
        EXPECT_EQ(c.Skills[60], 0);
        EXPECT_EQ(c.WeaponSkillsMax[17], 0);
    }
}

TEST_F(WorldResetTest, PlacesTheGuide) {
    const struct {
        const char* Name;
        int32_t HelpCharacter, HelpInstance, PlayerInstance;
        size_t Placements;
    } cases[] = {
        {"HELP", 1, 1, 0, 2},
        {"help", 1, 1, 0, 2},
        {"Smith", -1, -1, 9, 1},  // no guide: nothing appended, PlayerInstance kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CharacterList[1].Name = c.Name;
        // Rebuilt for each case because a reset that finds the guide appends to this list: one
        // placement becomes two, with the guide at index 1.
        MapCharacterList.assign(1, CharacterInstanceType{});
        MapCharacterList[0].Character = 0;
        // 9 differs from the 0 expected when a guide is found, so the last case can tell a kept
        // value from a written one.
        PlayerInstance = 9;
        ResetWorld();
        EXPECT_EQ(HelpCharacter, c.HelpCharacter);
        EXPECT_EQ(HelpInstance, c.HelpInstance);
        EXPECT_EQ(PlayerInstance, c.PlayerInstance);
        // An assertion rather than an expectation, since the guide is read by index below and a
        // short list must end the test first.
        ASSERT_EQ(MapCharacterList.size(), c.Placements);
        if (c.HelpInstance >= 0) {
            const CharacterInstanceType& guide = MapCharacterList[c.HelpInstance];
            EXPECT_EQ(guide.Pose.Forward.z, 1);
            EXPECT_EQ(MapCharacterCells[CellIndex(guide.CellX, guide.CellY)].Count(), 1);
        }
    }
}

TEST_F(WorldResetTest, FirstSky) {
    SystemSettings.SKYSTORM = 0;  // every sky a storm sky
    SystemSettings.SKYBEGIN = 2;
    SkyDayTextures = {5, 6, 7};
    // Sky values are drawn at random, so 39 seeds check their ranges instead of one exact result.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        SeedFrameRandom(seed);
        ResetWorld();
        EXPECT_EQ(SkyFrom, 2);
        EXPECT_TRUE(SkyFromWeather == 1 || SkyFromWeather == 2);
        EXPECT_TRUE(SkyToWeather == 1 || SkyToWeather == 2);
        EXPECT_GE(SkyTo, 0);
        EXPECT_LT(SkyTo, 3);
        EXPECT_GE(SkyChangeTimer, 240);
        EXPECT_LT(SkyChangeTimer, 960);
        EXPECT_GE(SkyBlendRate, 0.01f);
        EXPECT_LT(SkyBlendRate, 0.03f);
    }
    // With no day textures there is no row to draw, and SkyTo must still come out as 0.
    SkyDayTextures.clear();
    SystemSettings.SKYSTORM = 100;
    ResetWorld();
    EXPECT_EQ(SkyTo, 0);
    EXPECT_EQ(SkyFromWeather, 0);
    EXPECT_EQ(SkyToWeather, 0);
}

}  // namespace
