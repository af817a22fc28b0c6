// The character commands on a small world: the player at the origin (its own row placed far
// off, as the controller leaves it), a knight placed twice (5 units off, then 30), a second
// character also named Knight (20 units off), a ghost that is not placed, a way, a pair of
// shields as object types and an apple.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "base/UnitActions.h"
#include "data/UnitFixedResources.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "world/UnitGrid.h"
#include "platform/PlatformFiles.h"
#include "tests/support/DeviceTestSupport.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/writers/TextureWriter.h"
#include "tests/support/WorldTestSupport.h"

namespace {

class CharacterWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MakePlayer("Hero", Vector3(0, 0, 0));
        Place(PlayerInstance, Vector3(-200, 0, -200));
        Knight = AddNamedCharacter("Knight");
        KnightFirst = PlaceAt(Knight, Vector3(3, 0, 4));
        KnightSecond = PlaceAt(Knight, Vector3(30, 0, 0));
        Twin = AddNamedCharacter("knight");
        TwinRow = PlaceAt(Twin, Vector3(0, 0, 20));
        Ghost = AddNamedCharacter("Ghost");
        GroundWayType road;
        road.Name = "Road";
        WayList.push_back(road);
        RebuildCharacterGrid();
    }
    static void Place(int32_t row, Vector3Type at) {
        CharacterInstanceType& placed = MapCharacterList[size_t(row)];
        placed.Pose.Position = placed.Pose.PreviousPosition = at;
        placed.CellX = GetCellX(at.x, at.z);
        placed.CellY = GetCellY(at.x, at.z);
    }
    static int32_t PlaceAt(int32_t character, Vector3Type at) {
        const int32_t row = PlaceCharacter(character, at);
        Place(row, at);
        return row;
    }
    static CharacterItemType& Row(int32_t c) { return CharacterList[size_t(c)]; }
    static PoseStateType& PoseOf(int32_t row) { return MapCharacterList[size_t(row)].Pose; }
    // Runs a one-line script; the owner is the player unless given.
    static void RunLine(const std::string& line, uint8_t kind = OwnerGlobal, int32_t index = -1) {
        TestScript(line).Run(kind, index);
    }
    int32_t Knight = -1, KnightFirst = -1, KnightSecond = -1, Twin = -1, TwinRow = -1, Ghost = -1;
};

// ---- Flags --------------------------------------------------------------------------------

struct FlagCase {
    const char* Line;
    bool Enabled;  // the ENABLED commands: Enabled is checked, else Visible
    int32_t Start;
    int32_t Knight, Twin, Ghost, Hero;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.Line; }
class FlagTest : public CharacterWorld, public ::testing::WithParamInterface<FlagCase> {};

int32_t FlagOf(const CharacterItemType& c, bool enabled) { return enabled ? (c.Enabled ? 1 : 0) : c.Visible; }

TEST_P(FlagTest, SetsTheFlagOfItsTargetsOnly) {
    const FlagCase& c = GetParam();
    for (CharacterItemType& row : CharacterList) {
        row.Visible = c.Start;
        row.Enabled = c.Start != 0;
    }
    RunLine(c.Line);
    EXPECT_EQ(FlagOf(Row(Knight), c.Enabled), c.Knight);
    EXPECT_EQ(FlagOf(Row(Twin), c.Enabled), c.Twin);
    EXPECT_EQ(FlagOf(Row(Ghost), c.Enabled), c.Ghost);
    EXPECT_EQ(FlagOf(Row(PlayerCharacter), c.Enabled), c.Hero);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FlagTest,
    ::testing::Values(
        // Every character of the name; any value not above 0 hides.
        FlagCase{"CHARACTER_VISIBLE, Knight, 0", false, 1, 0, 0, 1, 1},
        FlagCase{"CHARACTER_VISIBLE, KNIGHT, -3", false, 1, 0, 0, 1, 1},
        FlagCase{"CHARACTER_VISIBLE, Knight,", false, 1, 0, 0, 1, 1},
        FlagCase{"CHARACTER_VISIBLE, Knight, abc", false, 1, 0, 0, 1, 1},
        FlagCase{"CHARACTER_VISIBLE, Knight, 1", false, 0, 1, 1, 0, 0},
        FlagCase{"CHARACTER_VISIBLE, Knight, 7", false, 0, 1, 1, 0, 0},
        FlagCase{"CHARACTER_VISIBLE, Nobody, 0", false, 1, 1, 1, 1, 1},
        FlagCase{"CHARACTER_ENABLED, Knight, 0", true, 1, 0, 0, 1, 1},
        FlagCase{"CHARACTER_ENABLED, Ghost, 2", true, 0, 0, 0, 1, 0},
        // _NEAR: only the first of the name, by its first placement (5 units off); equal
        // counts as near; the range is an integer, so 12.5 reads as 0.
        FlagCase{"CHARACTER_VISIBLE_NEAR, Knight, 0, 5", false, 1, 0, 1, 1, 1},
        FlagCase{"CHARACTER_VISIBLE_NEAR, Knight, 0, 4", false, 1, 1, 1, 1, 1},
        FlagCase{"CHARACTER_VISIBLE_NEAR, Knight, 0, 12.5", false, 1, 1, 1, 1, 1},
        FlagCase{"CHARACTER_ENABLED_NEAR, Knight, 0, 25", true, 1, 0, 1, 1, 1},
        // MAIN measures from where the player stands, not from its stale row.
        FlagCase{"CHARACTER_VISIBLE_NEAR, MAIN, 0, 0", false, 1, 1, 1, 1, 0},
        // A character that is not placed has no distance: nothing happens.
        FlagCase{"CHARACTER_VISIBLE_NEAR, Ghost, 0, 100000", false, 1, 1, 1, 1, 1},
        FlagCase{"CHARACTER_ENABLED_NEAR, Ghost, 1, 100000", true, 0, 0, 0, 0, 0},
        // The owner forms need a character owner; a global run's is the player.
        FlagCase{"CHARACTER_VISIBLE_OWNER, 0", false, 1, 1, 1, 1, 0},
        FlagCase{"CHARACTER_ENABLED_OWNER, 3", true, 0, 0, 0, 0, 1}));

// The range is measured in three dimensions: 5 across is not near 6 when 10 above.
TEST_F(CharacterWorld, NearMeasuresStraightThroughTheAir) {
    Place(KnightFirst, Vector3(3, 10, 4));
    RunLine("CHARACTER_VISIBLE_NEAR, Knight, 0, 6");
    EXPECT_EQ(Row(Knight).Visible, 1);
    RunLine("CHARACTER_VISIBLE_NEAR, Knight, 0, 12");
    EXPECT_EQ(Row(Knight).Visible, 0);
}

TEST_F(CharacterWorld, OwnerFlagsActOnTheOwnersCharacterAndNeedACharacterOwner) {
    RunLine("CHARACTER_VISIBLE_OWNER, 0", OwnerCharacter, KnightSecond);
    EXPECT_EQ(Row(Knight).Visible, 0);
    EXPECT_EQ(Row(Twin).Visible, 1);
    PlaceObject(AddNamedObjectType("Crate"), Vector3(1, 0, 1));
    RunLine("CHARACTER_ENABLED_OWNER, 0", OwnerObject, 0);
    for (const CharacterItemType& c : CharacterList) EXPECT_TRUE(c.Enabled) << c.Name;
}

// ---- Ways ---------------------------------------------------------------------------------

struct WalkCase {
    const char* Line;
    int32_t KnightWay, TwinWay;
    uint8_t TwinAction;    // the action of the twin's placement (the last Knight walks)
    uint8_t PlayerAction;  // unchanged unless MAIN walks
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.Line; }
class WalkTest : public CharacterWorld, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, SetsTheWayAndTheWalkAction) {
    const WalkCase& c = GetParam();
    for (CharacterItemType& row : CharacterList) row.Way = row.WayPoint = 7;
    PlayerPose.Action = ActionSwim;
    PlayerPose.AnimationTime = 3;
    PoseOf(TwinRow).AnimationTime = 3;
    RunLine(c.Line);
    EXPECT_EQ(PlayerPose.AnimationTime, c.PlayerAction == ActionSwim ? 3 : 0);
    EXPECT_EQ(Row(Knight).Way, c.KnightWay);
    EXPECT_EQ(Row(Twin).Way, c.TwinWay);
    EXPECT_EQ(PoseOf(TwinRow).Action, c.TwinAction);
    EXPECT_EQ(PlayerPose.Action, c.PlayerAction);
    if (c.TwinWay != 7) {
        EXPECT_EQ(Row(Twin).WayPoint, -1);
        EXPECT_EQ(Row(Twin).WalkAction, c.TwinAction);
        EXPECT_EQ(PoseOf(TwinRow).AnimationTime, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, WalkTest,
    ::testing::Values(WalkCase{"CHARACTER_WALK, Knight, road, TalkA", 0, 0, ActionTalkA, ActionSwim},
                      WalkCase{"CHARACTER_WALK, Knight, Road", 0, 0, ActionWalkF, ActionSwim},
                      WalkCase{"CHARACTER_WALK, Knight, Road, NoSuchAction", 0, 0, ActionWalkF, ActionSwim},
                      // A missing way stops the walk; the walk action is set all the same.
                      WalkCase{"CHARACTER_WALK, Knight, Lane, RunF", -1, -1, ActionRunF, ActionSwim},
                      WalkCase{"CHARACTER_WALK, Nobody, Road, RunF", 7, 7, 0, ActionSwim},
                      // MAIN: the player's action, never its row's.
                      WalkCase{"CHARACTER_WALK, MAIN, Road, RunF", 7, 7, 0, ActionRunF}));

// ---- Placements ---------------------------------------------------------------------------

TEST_F(CharacterWorld, PlacementsMoveTheFirstPlacementAndKeepTheCellListsAsARebuildWould) {
    PlayerPose.Position = Vector3(-40, 0, 60);
    PlayerPose.PreviousPosition = Vector3(-41, 0, 60);
    PlayerPose.Forward = Vector3(1, 0, 0);
    PlayerPose.Up = Vector3(0, 0.8f, 0.6f);
    PoseOf(KnightFirst).Action = ActionTalk;
    Row(Knight).Way = 2;
    RunLine("CHARACTER_POS_MAIN, Knight");
    EXPECT_EQ(PoseOf(KnightFirst).Position.x, -40);
    EXPECT_EQ(PoseOf(KnightFirst).PreviousPosition.x, -41);
    EXPECT_EQ(PoseOf(KnightFirst).Forward.x, 1);
    EXPECT_EQ(PoseOf(KnightFirst).Up.z, 0.6f);
    EXPECT_EQ(PoseOf(KnightFirst).Action, ActionTalk);  // the action stays
    EXPECT_EQ(Row(Knight).Way, 2);                      // so does the way
    EXPECT_EQ(PoseOf(KnightSecond).Position.x, 30);     // only the first placement moves
    const int32_t cell = CellIndex(GetCellX(-40, 60), GetCellY(-40, 60));
    EXPECT_EQ(ListOf(MapCharacterCells[cell]), std::vector<int32_t>{KnightFirst});
    EXPECT_TRUE(MapCharacterCells[CellIndex(GetCellX(3, 4), GetCellY(3, 4))].Empty());

    // Onto the twin's cell: the row joins it in row order (before the twin's later row).
    RunLine("CHARACTER_POS_CHAR, Knight, Knight");  // its own first placement: nothing moves
    RunLine("CHARACTER_POS_CHAR, Ghost, Knight");   // not placed: nothing
    Place(TwinRow, Vector3(-40, 0, 60));
    RebuildCharacterGrid();
    PlaceAt(Ghost, Vector3(500, 0, 500));
    RebuildCharacterGrid();
    RunLine("CHARACTER_POS_CHAR, Ghost, knight");  // the first "knight" is Knight
    const int32_t ghostRow = FirstPlacement(Ghost);
    EXPECT_EQ(PoseOf(ghostRow).Position.x, -40);
    EXPECT_EQ(ListOf(MapCharacterCells[cell]), (std::vector<int32_t>{KnightFirst, TwinRow, ghostRow}));
    std::vector<std::vector<int32_t>> lists;
    for (int32_t i = 0; i < CellGridSize; ++i)
        if (!MapCharacterCells[i].Empty()) lists.push_back(ListOf(MapCharacterCells[i]));
    RebuildCharacterGrid();
    std::vector<std::vector<int32_t>> rebuilt;
    for (int32_t i = 0; i < CellGridSize; ++i)
        if (!MapCharacterCells[i].Empty()) rebuilt.push_back(ListOf(MapCharacterCells[i]));
    EXPECT_EQ(lists, rebuilt);
}

TEST_F(CharacterWorld, APlacementOntoTheOwnerObjectLeavesTheWayAndNeedsAnObjectOwner) {
    const int32_t crate = PlaceObject(AddNamedObjectType("Crate"), Vector3(16, 2, 8), /*heightOffset=*/1);
    MapObjectList[size_t(crate)].Direction = Vector3(0, 0, -1);
    MapObjectList[size_t(crate)].Up = Vector3(0, 1, 0);
    PlaceItem(AddNamedItemType("Apple"), Vector3(0, 0, 0));
    Row(Knight).Way = Row(Knight).WayPoint = 3;
    for (const auto& [kind, index] : {std::pair{OwnerCharacter, KnightSecond}, {OwnerItem, 0}, {OwnerGlobal, -1}})
        RunLine("CHARACTER_POS_OBJ_OWNER, Knight", kind, index);
    EXPECT_EQ(PoseOf(KnightFirst).Position.x, 3);
    RunLine("CHARACTER_POS_OBJ_OWNER, Knight", OwnerObject, crate);
    EXPECT_EQ(PoseOf(KnightFirst).Position.y, 3);
    EXPECT_EQ(PoseOf(KnightFirst).PreviousPosition.x, 16);
    EXPECT_EQ(PoseOf(KnightFirst).Forward.z, -1);
    EXPECT_EQ(Row(Knight).Way, -1);
    EXPECT_EQ(Row(Knight).WayPoint, -1);
    EXPECT_EQ(MapCharacterList[size_t(KnightFirst)].CellX, GetCellX(16, 8));
}

// ---- Health bar and description -------------------------------------------------------------

struct HealthBarCase {
    const char* Line;
    bool FromKnightsScript;
    uint8_t Kind;
    int32_t Target;  // 1: the knight's second row, 2: its first, else -1
    int32_t Mode;
};
void PrintTo(const HealthBarCase& c, std::ostream* os) { *os << c.Line; }
class HealthBarTest : public CharacterWorld, public ::testing::WithParamInterface<HealthBarCase> {};

TEST_P(HealthBarTest, BindsTheBarOrHidesIt) {
    const HealthBarCase& c = GetParam();
    ShowHealthBar(OwnerCharacter, TwinRow, "OLD", "OLD", 1);
    if (c.FromKnightsScript)
        RunLine(c.Line, OwnerCharacter, KnightFirst);
    else
        RunLine(c.Line);
    const int32_t target = c.Target == 1 ? KnightSecond : c.Target == 2 ? KnightFirst : -1;
    EXPECT_EQ(HealthBar.Shown, c.Kind);
    EXPECT_EQ(HealthBar.Owner, target);
    EXPECT_EQ(HealthBar.Value, c.Mode);
    // The HUD draws the bound character's bar.
    EXPECT_EQ(TargetBarKind, c.Kind == 1 ? 1 : 0);
    EXPECT_EQ(TargetBarIndex, c.Kind == 1 ? Knight : -1);
    if (c.Kind == 1) {
        EXPECT_EQ(HealthBar.Pictures[0], "BARBACK");
    }
}

INSTANTIATE_TEST_SUITE_P(
    HealthBars, HealthBarTest,
    ::testing::Values(
        // Placed twice: the later row.
        HealthBarCase{"CHARACTER_SHOW_HEALTH, Knight, BarBack, BarFill, 1", false, 1, 1, 1},
        HealthBarCase{"CHARACTER_SHOW_HEALTH, Ghost, BarBack, BarFill, 1", false, 0, -1, 0},
        HealthBarCase{"CHARACTER_SHOW_HEALTH, Nobody, BarBack, BarFill, 1", false, 0, -1, 0},
        HealthBarCase{"CHARACTER_SHOW_HEALTH_OWNER, BarBack, BarFill, 1", true, 1, 2, 1},
        HealthBarCase{"CHARACTER_SHOW_HEALTH_OWNER, BarBack, , 1", true, 0, -1, 0},
        HealthBarCase{"CHARACTER_SHOW_HEALTH_OWNER, , BarFill", true, 0, -1, 0}));

TEST_F(CharacterWorld, TheOwnerHealthBarFromAnObjectLeavesTheBarAlone) {
    ShowHealthBar(OwnerCharacter, TwinRow, "OLD", "OLD", 1);
    PlaceObject(AddNamedObjectType("Crate"), Vector3(1, 0, 1));
    RunLine("CHARACTER_SHOW_HEALTH_OWNER, , ", OwnerObject, 0);
    EXPECT_EQ(HealthBar.Shown, 1);
    EXPECT_EQ(HealthBar.Owner, TwinRow);
}

TEST_F(CharacterWorld, HealthBarPicturesLoadOnlyFromTheMenuFolder) {
    InstalledDevice device;
    device = MakeRecordingDevice();
    const ScratchFolder data("health_bar_pictures");
    std::filesystem::create_directories(data.File("Menu"));
    const std::vector<uint8_t> picture = BuildDdsFile(
        2, 2, DdsPixelKind::A8R8G8B8, 1, DdsPlainPixels(DdsPixelKind::A8R8G8B8, {~0u, ~0u, ~0u, ~0u}));
    for (const char* name : {"Menu/BARBACK.dds", "Menu/BARFILL.dds", "SECRET.dds"})
        std::ofstream(data.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
    const std::string savedMenu = MenuFolder;
    MenuFolder = data.File("Menu") + "/";
    ResetPathCache();
    RunLine("CHARACTER_SHOW_HEALTH, Knight, BarBack, BarFill, 0");
    EXPECT_NE(HealthBar.Textures[0], 0u);
    EXPECT_NE(HealthBar.Textures[1], 0u);
    for (const char* line : {"CHARACTER_SHOW_HEALTH, Knight, ../Secret, ..\\Secret, 0",
                             "CHARACTER_SHOW_HEALTH_OWNER, ../SECRET, /SECRET"}) {
        RunLine(line);
        EXPECT_EQ(HealthBar.Shown, 1) << line;  // the bar is bound all the same
        EXPECT_EQ(HealthBar.Textures[0], 0u) << line;
        EXPECT_EQ(HealthBar.Textures[1], 0u) << line;
    }
    ShowHealthBar(0, -1, "", "", 0);  // the device's pictures go before it does
    MenuFolder = savedMenu;
    ResetPathCache();
}

TEST_F(CharacterWorld, TheDescriptionKeepsTheTextAsWritten) {
    RunLine("CHARACTER_DESC, knight, A tall Knight");
    RunLine("CHARACTER_DESC, MAIN, The hero");
    RunLine("CHARACTER_DESC, Nobody, Nothing");
    EXPECT_EQ(Row(Knight).Description, "A tall Knight");
    EXPECT_EQ(Row(Twin).Description, "");
    EXPECT_EQ(Row(PlayerCharacter).Description, "The hero");
}

// ---- Conversation forms ---------------------------------------------------------------------

TEST_F(CharacterWorld, InAConversationSelfIsThePartnersCharacter) {
    RunLineInTalk("CHARACTER_VISIBLE, SELF, 0", KnightSecond);
    EXPECT_EQ(Row(Knight).Visible, 0);
    EXPECT_EQ(Row(Twin).Visible, 1);
    RunLineInTalk("CHARACTER_ENABLED_NEAR, SELF, 0, 0", TwinRow);  // no distance test
    EXPECT_FALSE(Row(Twin).Enabled);
    // Any other name is tested row by row from the partner, each by its own first placement.
    RunLineInTalk("CHARACTER_VISIBLE_NEAR, Knight, 0, 21", KnightFirst);  // 0 and 16.8 units off
    EXPECT_EQ(Row(Twin).Visible, 0);
    // "MAIN" is a name there.
    RunLineInTalk("CHARACTER_VISIBLE_NEAR, MAIN, 0, 100000", KnightFirst);
    EXPECT_EQ(Row(PlayerCharacter).Visible, 1);
    RunLineInTalk("CHARACTER_WALK, SELF, Road, RunF", TwinRow);
    EXPECT_EQ(Row(Twin).Way, 0);
    EXPECT_EQ(Row(Knight).Way, -1);
}

TEST_F(CharacterWorld, InAConversationAPlacementStopsTheWay) {
    Row(Knight).Way = 0;
    Row(Knight).WayPoint = 2;
    RunLineInTalk("CHARACTER_POS_MAIN, Knight", TwinRow);
    EXPECT_EQ(Row(Knight).Way, -1);
    EXPECT_EQ(Row(Knight).WayPoint, -1);
    EXPECT_EQ(PoseOf(KnightFirst).Position.x, 0);
}

}  // namespace
