// The main character commands: the hero is the player, standing at (5, 0, 5) facing +x; a
// knight stands at (20, 0, 0) facing +z, walking a way; two rafts lie 300 and 320 units off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/UnitActions.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "script/UnitTalk.h"
#include "world/UnitGrid.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

class MainWorld : public ScriptTest {
  protected:
    void SetUp() override {
        Hero = MakePlayer("Hero", Vector3(5, 0, 5));
        PlayerPose.PreviousPosition = Vector3(4, 0, 5);
        PlayerPose.Forward = Vector3(1, 0, 0);
        PlayerPose.Up = Vector3(0, 1, 0);
        PlayerPose.AnimationTime = 1.5f;
        Knight = AddNamedCharacter("Knight");
        KnightRow = PlaceCharacter(Knight, Vector3(20, 0, 0));
        PoseOf(KnightRow).Forward = Vector3(0, 0, 1);
        PoseOf(KnightRow).Up = Vector3(0, 1, 0);
        PoseOf(KnightRow).Action = ActionWalkF;
        PoseOf(KnightRow).AnimationTime = 2;
        Row(Knight).Way = 0;
        Row(Knight).WayPoint = 3;
        Row(Knight).InterfaceShown = 0;
        PlayerPanels.InventoryScroll = PlayerPanels.InventorySelected = 4;
        const int32_t raft = AddNamedObjectType("Raft");
        for (const float x : {305.0f, -315.0f}) {
            const int32_t row = PlaceObject(raft, Vector3(x, 0, 5), /*heightOffset=*/2);
            MapObjectList[size_t(row)].Direction = Vector3(0, 0, -1);
            MapObjectList[size_t(row)].Up = Vector3(0, 1, 0);
        }
        SetGlobalScript("@EVENT_SWITCH\n#276#PROBE");
        GlobalEventLine[GlobalEventSwitch] = 1;
    }
    static CharacterItemType& Row(int32_t c) { return CharacterList[size_t(c)]; }
    static PoseStateType& PoseOf(int32_t row) { return MapCharacterList[size_t(row)].Pose; }
    static Vector3Type CameraDirection() {
        Vector3Type d, u;
        Camera.GetCameraDirection(d, u);
        return d;
    }
    ScriptProbe Probe;
    int32_t Hero = -1, Knight = -1, KnightRow = -1;
};

TEST_F(MainWorld, ASwitchAndBackReturnsThePlayerToWhereTheFirstCharacterWasLeft) {
    const int32_t heroCharacter = PlayerCharacter;
    PlayerPose.Action = ActionTalk;
    TestScript("MAIN_CHARACTER_SWITCH, Knight").Run();
    // The hero's row keeps the player's pose, a talk saved as standing.
    EXPECT_EQ(PoseOf(Hero).Position.x, 5);
    EXPECT_EQ(PoseOf(Hero).Action, ActionStand);
    EXPECT_EQ(PoseOf(Hero).AnimationTime, 0);
    EXPECT_EQ(MapCharacterList[size_t(Hero)].CellX, GetCellX(5, 5));
    // The knight is the player's, standing, off its way, under control.
    EXPECT_EQ(PlayerCharacter, Knight);
    EXPECT_EQ(PlayerInstance, Hero);  // unchanged
    EXPECT_EQ(PlayerPose.Position.x, 20);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    EXPECT_EQ(PlayerPose.AnimationTime, 0);
    EXPECT_EQ(Row(Knight).Way, -1);
    EXPECT_EQ(Row(Knight).WayPoint, -1);
    EXPECT_EQ(Row(Knight).InterfaceShown, 1);
    EXPECT_EQ(PlayerPanels.InventoryScroll, 0);
    EXPECT_EQ(PlayerPanels.InventorySelected, 0);
    // The camera looks along the new heading (+z), 45 degrees down, at once.
    EXPECT_NEAR(CameraDirection().z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(CameraDirection().y, -std::sqrt(0.5f), 1e-5f);
    // EVENT_SWITCH ran with the unchanged player's row as its owner.
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventSwitch), 1);
    ASSERT_EQ(ScriptProbe::Hits().size(), 1u);
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerIndex, Hero);

    PlayerPose.Position = Vector3(50, 0, 50);
    PlayerPose.Action = ActionRunF;
    TestScript("MAIN_CHARACTER_SWITCH, Hero").Run();
    EXPECT_EQ(PlayerCharacter, heroCharacter);
    EXPECT_EQ(PlayerPose.Position.x, 5);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    EXPECT_EQ(PoseOf(KnightRow).Position.x, 50);
    EXPECT_EQ(PoseOf(KnightRow).Action, ActionRunF);  // the knight keeps the player's last action
}

TEST_F(MainWorld, ASwitchToNobodyKeepsThePlayerAndStillRaisesTheEvent) {
    Row(PlayerCharacter).InterfaceShown = 0;
    const Vector3Type camera = CameraDirection();
    TestScript("MAIN_CHARACTER_SWITCH, Nobody\nMAIN_CHARACTER_SWITCH, MAIN").Run();
    EXPECT_EQ(PlayerCharacter, MapCharacterList[size_t(Hero)].Character);
    EXPECT_EQ(Row(PlayerCharacter).InterfaceShown, 1);
    EXPECT_EQ(PlayerPose.Position.x, 5);
    EXPECT_EQ(CameraDirection().z, camera.z);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventSwitch), 2);
}

TEST_F(MainWorld, ASwitchToACharacterWithoutPlacementKeepsThePose) {
    const int32_t ghost = AddNamedCharacter("Ghost");
    TestScript("MAIN_CHARACTER_SWITCH, Ghost").Run();
    EXPECT_EQ(PlayerCharacter, ghost);
    EXPECT_EQ(PlayerPose.Position.x, 5);
    EXPECT_EQ(PlayerPanels.InventoryScroll, 4);
    EXPECT_EQ(Row(ghost).InterfaceShown, 1);
}

TEST_F(MainWorld, InAConversationASwitchClosesItAndEndsTheLine) {
    TalkState.Partner = KnightRow;
    TalkState.Mode = 2;
    TalkState.Options.resize(3);
    TalkState.VoiceState = 1;
    SetMousePos(3, 3);
    EXPECT_TRUE(RunLineInTalk("MAIN_CHARACTER_SWITCH, SELF", KnightRow));
    EXPECT_EQ(PlayerCharacter, Knight);
    EXPECT_EQ(PlayerPose.Position.x, 20);
    EXPECT_EQ(Row(Knight).Way, 0);  // a conversation's switch leaves the way
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(TalkState.Mode, 0);
    EXPECT_TRUE(TalkState.Options.empty());
    EXPECT_EQ(TalkState.VoiceState, 0);
    EXPECT_EQ(MouseX, CursorHomeX);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventSwitch), 1);
}

// ---- Placements ---------------------------------------------------------------------------

struct PlaceCase {
    const char* Line;
    bool FromObject;
    float X, Y;      // where the player stands afterwards
    bool WayLeft;    // the player's character left its way
    bool GoesOn;     // the next line ran
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.Line; }
class PlaceTest : public MainWorld, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, PutsThePlayerThereAndTurnsTheCamera) {
    const PlaceCase& c = GetParam();
    Row(PlayerCharacter).Way = 1;
    PlayerPose.Action = ActionSwim;
    PlayerPose.Up = Vector3(1, 0, 0);  // a tilted player: a move takes the place's own axes
    // The raft the owner script runs for lies on a slope.
    MapObjectList[1].Direction = VectorNormalize(Vector3(0, 0.5f, -1));
    Camera.SetCameraPosition({1000, 1000, 1000});
    PoseOf(KnightRow).PreviousPosition = Vector3(19, 0, 0);
    const TestScript script(std::string(c.Line) + "\nSET, AFTER, 1", {{"AFTER"}});
    script.Run(c.FromObject ? OwnerObject : OwnerCharacter, c.FromObject ? 1 : KnightRow);
    EXPECT_EQ(PlayerPose.Position.x, c.X);
    EXPECT_EQ(PlayerPose.Position.y, c.Y);
    EXPECT_EQ(Row(PlayerCharacter).Way, c.WayLeft ? -1 : 1);
    EXPECT_EQ(script.Value("AFTER"), c.GoesOn ? 1 : 0);
    EXPECT_EQ(PlayerPose.Action, ActionSwim);  // the action goes on
    // Moved, the player takes the place's whole pose: previous position, heading and up.
    EXPECT_EQ(PlayerPose.PreviousPosition.x, !c.WayLeft ? 4 : c.X == 20 ? 19 : c.X);
    const Vector3Type forward = !c.WayLeft            ? Vector3(1, 0, 0)
                                : c.X == 20           ? Vector3(0, 0, 1)
                                : c.X == 305          ? Vector3(0, 0, -1)
                                                      : MapObjectList[1].Direction;
    EXPECT_NEAR(PlayerPose.Forward.x, forward.x, 1e-6f);
    EXPECT_NEAR(PlayerPose.Forward.y, forward.y, 1e-6f);
    EXPECT_NEAR(PlayerPose.Forward.z, forward.z, 1e-6f);
    EXPECT_EQ(PlayerPose.Up.x, c.WayLeft ? 0 : 1);
    if (c.WayLeft) {
        const Vector3Type eye = Camera.GetCameraPosition();
        EXPECT_LT(VectorLength(VectorSubtract(eye, PlayerPose.Position)), 50);  // placed at once
        // Along the new heading, 45 degrees down.
        const Vector3Type heading = VectorNormalize(Vector3(PlayerPose.Forward.x, 0, PlayerPose.Forward.z));
        EXPECT_NEAR(CameraDirection().x, heading.x * std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(CameraDirection().z, heading.z * std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(CameraDirection().y, -std::sqrt(0.5f), 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PlaceTest,
    ::testing::Values(
        PlaceCase{"MAIN_CHARACTER_POS_CHAR, Knight", false, 20, 0, true, true},
        PlaceCase{"MAIN_CHARACTER_POS_CHAR, Ghost", false, 5, 0, false, true},
        // The nearest raft (300 units off), whatever the radius; the run ends.
        PlaceCase{"MAIN_CHARACTER_POS_OBJ_NEAR, Raft, 1", false, 305, 2, true, false},
        // Nearest to the player, not to the object whose script runs.
        PlaceCase{"MAIN_CHARACTER_POS_OBJ_NEAR, Raft, 1", true, 305, 2, true, false},
        PlaceCase{"MAIN_CHARACTER_POS_OBJ_NEAR, Barrel, 1", false, 5, 0, false, true},
        PlaceCase{"MAIN_CHARACTER_POS_OBJ_OWNER", false, 5, 0, false, true},
        PlaceCase{"MAIN_CHARACTER_POS_OBJ_OWNER", true, -315, 2, true, true}));

TEST_F(MainWorld, TheNearestObjectIsMeasuredWithoutItsHeightAndALaterOneWinsATie) {
    const int32_t crate = AddNamedObjectType("Crate");
    // Both 10 units off at their positions; the first would be nearer with its height.
    PlaceObject(crate, Vector3(5, -10, 5), /*heightOffset=*/10);
    PlaceObject(crate, Vector3(5, 10, 5), /*heightOffset=*/30);
    TestScript("MAIN_CHARACTER_POS_OBJ_NEAR, Crate, 0").Run();
    EXPECT_EQ(PlayerPose.Position.y, 40);
    EXPECT_EQ(PlayerPose.PreviousPosition.y, 40);
}

// ---- Conversations ------------------------------------------------------------------------

TEST_F(MainWorld, AConversationHalvesTheMusic) {
    const std::pair<int32_t, int32_t> cases[] = {{80, 40}, {75, 37}, {100, 50}, {1, 0}, {3, 1}};
    for (const auto& [level, volume] : cases) {
        MusicLevel = level;
        MusicVolume = 100;
        EXPECT_EQ(ConversationMusicVolume(), volume) << level;
    }
    MusicLevel = 1;
    MusicVolume = 199;
    EXPECT_EQ(ConversationMusicVolume(), 1);  // 99.5 rounds to 100 before the division
}

TEST_F(MainWorld, TalkOpensAConversationWithTheFirstPlacement) {
    TalkState.Line = 9;
    TestScript("MAIN_CHARACTER_TALK, Ghost").Run();
    EXPECT_EQ(TalkState.Line, 9);
    const int32_t second = PlaceCharacter(Knight, Vector3(1, 0, 1));
    (void)second;
    TalkState.VoiceState = 2;
    TestScript("MAIN_CHARACTER_TALK, Knight").Run();
    EXPECT_EQ(TalkState.VoiceState, 0);
    EXPECT_EQ(TalkState.Line, 0);
}

}  // namespace
