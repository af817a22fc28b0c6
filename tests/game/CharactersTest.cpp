// The character update: which rows it touches, the cells it files them under, talking and
// the face timers, way following and its events, ground following, riding, falls and
// landings, the end-of-animation changes of every weapon class, the dead sinking away,
// footsteps, and the player's character worked on PlayerPose.
#include <algorithm>
#include <cmath>
#include <set>

#include "base/UnitSettings.h"
#include "script/UnitEvents.h"
#include "tests/game/CharacterTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "world/UnitCharacterClone.h"
#include "world/UnitTerrain.h"

namespace {

class CharactersTest : public CharacterTest {
  protected:
    void SetUp() override {
        CharacterTest::SetUp();
        UseRig({Still("Stand"),
                Still("StandA"),
                {"WalkF", 30, {0, 0, 1.5f}},
                {"RunF", 20, {0, 0, 2.7f}},
                Still("Talk", 10),
                Still("TalkA", 10),
                Still("TalkB", 10),
                Still("TalkC", 10),
                Still("Jump", 20),
                Still("JumpLand", 10),
                Still("Dead", 10)});
    }
    // Puts the pose at the end of its animation.
    void EndAnimation(PoseStateType& pose) { pose.AnimationTime = Model.GetPoseAnimationLength(Rig(), pose); }
};

// ---- Selection and cells -----------------------------------------------------------------------

TEST_F(CharactersTest, AMovedCharacterIsFiledUnderItsColumnAndRow) {
    const int32_t k = Place("Knight", Vector3(4, 0, 4));
    const int32_t oldColumn = MapCharacterList[size_t(k)].CellX, oldRow = MapCharacterList[size_t(k)].CellY;
    PoseOf(k).Position = Vector3(20, 0, -30);  // column 18, row 19: a swap would show
    Update();
    const int32_t column = GetCellX(20, -30), row = GetCellY(20, -30);
    ASSERT_NE(column, row);
    EXPECT_EQ(MapCharacterList[size_t(k)].CellX, column);
    EXPECT_EQ(MapCharacterList[size_t(k)].CellY, row);
    EXPECT_TRUE(Filed(k, column, row));
    EXPECT_FALSE(Filed(k, row, column));
    EXPECT_FALSE(Filed(k, oldColumn, oldRow));
}

TEST_F(CharactersTest, RowsWithoutACharacterAreOnlyFiled) {
    const int32_t before = Place("Knight", Vector3(4, 0, 4));
    for (const int32_t character : {-1, 77}) {
        CharacterInstanceType none;
        none.Character = character;
        none.Pose.Position = Vector3(-20, 0, 12);
        none.CellX = GetCellX(4, 4), none.CellY = GetCellY(4, 4);
        MapCharacterList.push_back(none);
    }
    RebuildCharacterGrid();
    const int32_t after = Place("Squire", Vector3(8, 0, 4));
    Of(before).BlinkTimer = Of(after).BlinkTimer = 1;
    Update();
    EXPECT_LT(Of(before).BlinkTimer, 1);
    EXPECT_LT(Of(after).BlinkTimer, 1);
    for (const int32_t row : {before + 1, before + 2}) {
        ExpectNear(PoseOf(row).Position, Vector3(-20, 0, 12), 0);
        EXPECT_TRUE(Filed(row, GetCellX(-20, 12), GetCellY(-20, 12)));
    }
}

TEST_F(CharactersTest, OnlyRowsNearTheCameraAndThePlayersCharacterAreUpdated) {
    SystemSettings.CHARACTERSEEDIST = 2;
    const int32_t near = Place("Near", Vector3(8, 0, 8)), far = Place("Far", Vector3(80, 0, 80));
    Hero().BlinkTimer = Of(near).BlinkTimer = Of(far).BlinkTimer = 1;
    PlayerPose.Position = Vector3(100, 0, -100);  // the player's character is updated wherever it is
    Update();
    EXPECT_LT(Hero().BlinkTimer, 1);
    EXPECT_LT(Of(near).BlinkTimer, 1);
    EXPECT_EQ(Of(far).BlinkTimer, 1);

    // A negative radius takes no cell, not even the camera's own: only the player's character.
    SystemSettings.CHARACTERSEEDIST = -1;
    const Vector3Type camera = Camera.GetCameraPosition();
    const int32_t here = Place("Here", Vector3(camera.x + 1, 0, camera.z + 1));
    ASSERT_EQ(PoseOf(here).Position.x, camera.x + 1);
    ASSERT_TRUE(Filed(here, GetCellX(camera.x, camera.z), GetCellY(camera.x, camera.z)));
    Hero().BlinkTimer = Of(here).BlinkTimer = 1;
    Update();
    EXPECT_LT(Hero().BlinkTimer, 1);
    EXPECT_EQ(Of(here).BlinkTimer, 1);

    // A camera ten cells off the map's left edge: its box lies wholly off the map and holds
    // no cell, not the edge column's.
    SystemSettings.CHARACTERSEEDIST = 2;
    Camera.SetCameraPosition(Vector3(-128 - 80 + 4, 2, camera.z));
    const int32_t edge = Place("Edge", Vector3(-124, 0, camera.z));
    ASSERT_EQ(MapCharacterList[size_t(edge)].CellX, 0);
    Of(edge).BlinkTimer = 1;
    Update();
    EXPECT_EQ(Of(edge).BlinkTimer, 1);
}

// The size, animation speed and move speed ease toward their targets at their rates, every
// update of a row near the camera, a hidden character's too (the script's fade-in starts
// while it is hidden).
TEST_F(CharactersTest, TheFactorsEaseTowardTheirTargets) {
    using Field = float CharacterItemType::*;
    struct Case {
        const char* What;
        Field Value, Target, Rate;
    };
    const Case cases[] = {
        {"size", &CharacterItemType::Scale, &CharacterItemType::ScaleTarget, &CharacterItemType::ScaleRate},
        {"animation speed", &CharacterItemType::AnimationFactor, &CharacterItemType::AnimationFactorTarget,
         &CharacterItemType::AnimationFactorRate},
        {"move speed", &CharacterItemType::MoveFactor, &CharacterItemType::MoveFactorTarget,
         &CharacterItemType::MoveFactorRate},
    };
    for (const Case& c : cases)
        for (const int32_t visible : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.What << (visible ? ", shown" : ", hidden"));
            const int32_t k = Place("Knight", Vector3(4, 0, 4));
            Of(k).*c.Value = 1;
            Of(k).*c.Target = 4;
            Of(k).*c.Rate = 3;
            Of(k).Visible = visible;
            Update();
            EXPECT_NEAR(Of(k).*c.Value, 1 + (4 - 1) * 3 / 30.0f, 1e-5f);  // one update of 1/30 s
        }
}

// ---- Talking -------------------------------------------------------------------------------------

TEST_F(CharactersTest, TalkingRowsPlayOnlyTheTalkAnimation) {
    const int32_t k = Place("Knight", Vector3(4, 0, 4));
    Of(k).ScriptedAction = 4;  // a walker: talking stops it
    Of(k).Control.AiParam1 = 10;
    PoseOf(k).Action = ActionWalkF;
    TalkState.Partner = k;
    Update();
    EXPECT_EQ(PoseOf(k).Action, ActionTalk);
    ExpectNear(PoseOf(k).Position, Vector3(4, 0, 4), 0);
    EXPECT_FLOAT_EQ(Of(k).Control.AiParam1, 10);

    // Talk variants go back to Talk when they end; Talk draws a variant or itself.
    for (const uint8_t variant : {ActionTalkA, ActionTalkB, ActionTalkC}) {
        PoseOf(k).Action = variant;
        EndAnimation(PoseOf(k));
        Update();
        EXPECT_EQ(PoseOf(k).Action, ActionTalk);
    }
    // Over 100 draws each of the three variants (a fifth each) and Talk itself come up.
    std::set<uint8_t> seen;
    for (int32_t i = 0; i < 100; ++i) {
        PoseOf(k).Action = ActionTalk;
        EndAnimation(PoseOf(k));
        Update();
        EXPECT_TRUE(IsTalkAction(PoseOf(k).Action));
        EXPECT_LT(PoseOf(k).AnimationTime, 2);  // restarted
        seen.insert(PoseOf(k).Action);
    }
    EXPECT_EQ(seen, (std::set<uint8_t>{ActionTalk, ActionTalkA, ActionTalkB, ActionTalkC}));
}

TEST_F(CharactersTest, ThePlayersCharacterTalksOnPlayerPose) {
    const int32_t partner = Place("Knight", Vector3(4, 0, 4));
    TalkState.Partner = partner;
    MapCharacterList[0].Pose.Action = ActionRunF;
    PlayerPose.Action = ActionStand;
    Update();
    EXPECT_EQ(PlayerPose.Action, ActionTalk);
    EXPECT_EQ(MapCharacterList[0].Pose.Action, ActionRunF);
}

TEST_F(CharactersTest, TheMouthTimerRunsWhileTheRightVoicePlays) {
    const int32_t k = Place("Knight", Vector3(4, 0, 4)), other = Place("Squire", Vector3(8, 0, 4));
    const float dt = 1.0f / 30;
    const struct {
        const char* What;
        int32_t VoiceState, Partner;
        uint8_t Action;
        bool Wave;
        float After;
    } cases[] = {
        {"a conversation voice, the partner, playing", 1, k, ActionStand, true, 1 - dt},
        {"a conversation voice, the partner, stopped", 1, k, ActionStand, false, 0},
        {"a conversation voice, someone else's", 1, other, ActionStand, true, 1},
        {"no conversation, talking, a wave playing", 0, -1, ActionTalk, true, 1 - dt},
        {"no conversation, talking, no wave", 0, -1, ActionTalk, false, 0},
        {"no conversation, standing", 0, -1, ActionStand, true, 0},
        {"another conversation's partner talking", 0, other, ActionTalk, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TalkState.VoiceState = c.VoiceState;
        TalkState.Partner = c.Partner;
        PoseOf(k).Action = c.Action;
        Of(k).TalkTimer = 1;
        if (c.Wave)
            Sound.PlayWaveFile("missing.wav", {.Fallback = true});
        else
            Sound.StopWave();
        Update();
        EXPECT_NEAR(Of(k).TalkTimer, c.After, 1e-5f);
    }
    Sound.StopWave();
}

// ---- Ways ------------------------------------------------------------------------------------------

TEST_F(CharactersTest, AWayWalkerPassesEachPointAndStandsAtTheEnd) {
    AddWays({{Vector3(10, 0, 24), Vector3(10, 0, 28), Vector3(10, 0, 32)}});
    const int32_t k = Place("Knight", Vector3(10, 0, 20));
    Of(k).Way = 0;
    Of(k).WalkAction = ActionWalkF;
    for (int32_t i = 0; i < 300 && Of(k).Way >= 0; ++i) Update();
    EXPECT_EQ(PoseOf(k).Action, ActionStand);  // the update that ends the way stands it up
    EXPECT_EQ(PoseOf(k).AnimationTime, 0);
    Update(10);
    EXPECT_EQ(EventCount(CharacterEventWayPoint, k), 2);
    EXPECT_EQ(EventCount(CharacterEventWayEnd, k), 1);
    EXPECT_EQ(Of(k).Way, -1);
    EXPECT_EQ(Of(k).WayPoint, -1);
    EXPECT_EQ(PoseOf(k).Action, ActionStand);
    EXPECT_NEAR(PoseOf(k).Position.z, 32, 0.2f);
    const Vector3Type end = PoseOf(k).Position;
    EXPECT_TRUE(Filed(k, GetCellX(end.x, end.z), GetCellY(end.x, end.z)));
}

// A walker turns toward its way point at 8 radians a second, four times that within 10 of the
// point and a quarter of it beyond 50: one update (1/30 s) toward a point square to its side.
TEST_F(CharactersTest, AWayWalkerTurnsFasterNearItsPoint) {
    const struct {
        float Distance, Turn;
    } cases[] = {{5, 1.0f}, {20, 8 / 30.0f}, {60, 2 / 30.0f}};  // near: the whole sideways part, 1
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a point " << c.Distance << " away");
        const Vector3Type at = Vector3(20, 0, 20);
        AddWays({{VectorAdd(at, Vector3(c.Distance, 0, 0)), VectorAdd(at, Vector3(c.Distance, 0, 10))}});
        const int32_t k = Place("Knight", at);
        Of(k).Way = 0;
        Of(k).WalkAction = ActionWalkF;
        Update();
        EXPECT_NEAR(std::acos(std::clamp(PoseOf(k).Forward.z, -1.0f, 1.0f)), c.Turn, 1e-3f);
        Of(k).Visible = 0;  // out of the next rows' way
    }
}

TEST_F(CharactersTest, AWayWalkerStopsShortOfThePlayer) {
    AddWays({{Vector3(0, 0, -10), Vector3(0, 0, -20)}});
    const int32_t k = Place("Knight", Vector3(0, 0, 3), Vector3(0, 0, -1));
    Of(k).Way = 0;
    Of(k).WalkAction = ActionWalkF;
    Update(100);
    EXPECT_GE(PoseOf(k).Position.z, 1.0f - 1e-4f);
    EXPECT_LT(PoseOf(k).Position.z, 1.2f);  // it did walk up to the player
    EXPECT_EQ(Of(k).Way, 0);
}

// A way of one point has no segment, but a point to walk to: the walker reaches it and the
// way ends there.
TEST_F(CharactersTest, AOnePointWayIsWalkedToItsPointAndEnds) {
    AddWays({{Vector3(10, 0, 24)}});
    const int32_t k = Place("Knight", Vector3(10, 0, 20));
    Of(k).Way = 0;
    Of(k).WalkAction = ActionWalkF;
    for (int32_t i = 0; i < 300 && Of(k).Way >= 0; ++i) Update();
    EXPECT_EQ(EventCount(CharacterEventWayPoint, k), 0);
    EXPECT_EQ(EventCount(CharacterEventWayEnd, k), 1);
    EXPECT_EQ(Of(k).Way, -1);
    EXPECT_EQ(Of(k).WayPoint, -1);
    EXPECT_EQ(PoseOf(k).Action, ActionStand);
    EXPECT_NEAR(PoseOf(k).Position.z, 24, 0.2f);
}

TEST_F(CharactersTest, AWayPastTheListOrWithoutPointsIsNone) {
    AddWays({{}});
    const struct {
        const char* What;
        int32_t Way;
    } cases[] = {{"a way without points", 0}, {"a way past the list", 57}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const int32_t k = Place("Knight", Vector3(10, 0, 20));
        Of(k).Way = c.Way;
        Of(k).WayPoint = 3;
        Update(5);
        EXPECT_EQ(Of(k).Way, -1);
        EXPECT_EQ(Of(k).WayPoint, -1);
        EXPECT_EQ(EventCount(CharacterEventWayEnd, k), 0);
    }
}

// On a way, an action other than the moving, ladder, swimming, jumping, landing and dead
// ones becomes the walk action from its start: a walk action that is itself such an action
// starts again every update.
TEST_F(CharactersTest, AWayWalkedInAStandingActionRestartsItEveryUpdate) {
    AddWays({{Vector3(10, 0, 24), Vector3(10, 0, 28)}});
    const int32_t k = Place("Knight", Vector3(10, 0, 20));
    Of(k).Way = 0;
    Of(k).WalkAction = ActionStandA;
    Update();
    ASSERT_EQ(PoseOf(k).Action, ActionStandA);
    const float oneUpdate = PoseOf(k).AnimationTime;
    ASSERT_GT(oneUpdate, 0);
    Update(2);
    EXPECT_EQ(PoseOf(k).Action, ActionStandA);
    EXPECT_NEAR(PoseOf(k).AnimationTime, oneUpdate, 1e-5f);
}

TEST_F(CharactersTest, ThePlayersCharacterWalksAWayOnPlayerPoseAndLeavesItsRowAlone) {
    AddWays({{Vector3(0, 0, 10), Vector3(0, 0, 20)}});
    Hero().Way = 0;
    Hero().WalkAction = ActionWalkF;
    PoseStateType& row = MapCharacterList[0].Pose;
    row.Position = row.PreviousPosition = Vector3(7, 0, 7);
    row.Action = ActionStand;
    const PoseStateType kept = row;
    const int32_t column = MapCharacterList[0].CellX, cellRow = MapCharacterList[0].CellY;
    Update(60);
    EXPECT_GT(PlayerPose.Position.z, 2.0f);
    EXPECT_EQ(PlayerPose.Action, ActionWalkF);
    ExpectNear(row.Position, kept.Position, 0);
    EXPECT_EQ(row.Action, kept.Action);
    EXPECT_EQ(row.AnimationTime, kept.AnimationTime);
    EXPECT_EQ(MapCharacterList[0].CellX, column);
    EXPECT_EQ(MapCharacterList[0].CellY, cellRow);
}

// On a way, the player's character that was already walking goes at its speed attribute's
// pace: from 0.95 (attribute 0) to 1.45 (attribute 100) of the plain step.
TEST_F(CharactersTest, ThePlayersCharacterWalksAWayAtItsSpeedAttribute) {
    AddWays({{Vector3(0, 0, 10), Vector3(0, 0, 20)}});
    auto walked = [this](float attribute) {
        PlayerPose.Position = PlayerPose.PreviousPosition = Vector3(0, 0, 0);
        PlayerPose.Forward = Vector3(0, 0, 1);
        PlayerPose.Action = ActionWalkF;
        PlayerPose.AnimationTime = 0;
        Hero().Way = 0;
        Hero().WayPoint = -1;
        Hero().WalkAction = ActionWalkF;
        Hero().Attributes[0] = attribute;
        Update(5);
        return PlayerPose.Position.z;
    };
    const float slow = walked(0), fast = walked(100);
    ASSERT_GT(slow, 0.05f);
    EXPECT_NEAR(fast / slow, 1.45f / 0.95f, 0.02f);
}

TEST_F(CharactersTest, ThePlayersCharacterIsLeftToTheControllerWithoutWayOrMode) {
    PlayerPose.Action = ActionWalkF;
    const Vector3Type start = PlayerPose.Position;
    Update(10);
    ExpectNear(PlayerPose.Position, start, 0);
    EXPECT_EQ(PlayerPose.AnimationTime, 0);

    // A behaviour mode hands it to this update: walking a distance moves it on PlayerPose.
    Hero().ScriptedAction = 4;
    Hero().Control.AiParam1 = 10;
    Hero().Control.AiFlag = 1;
    Update(10);
    EXPECT_GT(VectorLength(VectorSubtract(PlayerPose.Position, start)), 0.1f);
}

// ---- Ground, riding, falls ------------------------------------------------------------------------

TEST_F(CharactersTest, OnlyMovingModesFollowTheGround) {
    ShapeGround([](float z) { return z * 0.1f; });
    const struct {
        const char* What;
        int32_t Mode;
        bool Follows;
    } cases[] = {{"idle", 0, false}, {"a fresh clone", ClonedScriptedAction, false}, {"walking", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const int32_t k = Place("Knight", Vector3(10, 1.3f, 10));
        Of(k).ScriptedAction = c.Mode;
        Of(k).Control.AiParam1 = 100;
        Update();
        const Vector3Type p = PoseOf(k).Position;
        EXPECT_NEAR(p.y, c.Follows ? GetGroundHeight(p.x, p.z) : 1.3f, 1e-3f);
    }
}

TEST_F(CharactersTest, AnObjectMovingUnderTheFeetCarriesThemInMovingModes) {
    const struct {
        const char* What;
        int32_t Mode;
        float Above;
        bool Rides;
    } cases[] = {{"facing, on the deck", 7, 0, true},
                 {"facing, within the tolerance", 7, 0.2f, true},
                 {"idle: no object surface", 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        const int32_t deck = AddSlab(10, 10, 1);
        MapObjectList[size_t(deck)].Motion = Vector3(0.1f, 0, 0);
        const int32_t k = Place("Knight", Vector3(10, 1 + c.Above, 10));
        Of(k).ScriptedAction = c.Mode;
        Update();
        EXPECT_NEAR(PoseOf(k).Position.x, c.Rides ? 10.1f : 10, 1e-4f);
        if (c.Rides) {
            EXPECT_NEAR(PoseOf(k).Position.y, 1, 1e-4f);
        }
    }
}

TEST_F(CharactersTest, AWalkerOffAnEdgeJumpsAndLands) {
    const int32_t deck = AddSlab(10, 10, 3);
    (void)deck;
    const int32_t k = Place("Knight", Vector3(10, 3, 11.95f));
    Of(k).ScriptedAction = 4;
    Of(k).Control.AiParam1 = 100;
    Of(k).Control.AiFlag = 1;
    bool jumped = false;
    for (int32_t i = 0; i < 60 && !jumped; ++i) {
        Update();
        jumped = PoseOf(k).Action == ActionJump;
    }
    ASSERT_TRUE(jumped);
    EXPECT_GT(Of(k).FlightVelocity.z, 0);  // half the jump speed along its walk
    EXPECT_EQ(Of(k).FlightVelocity.y, 0);
    bool landed = false;
    for (int32_t i = 0; i < 90 && !landed; ++i) {
        Update();
        landed = PoseOf(k).Action == ActionJumpLand;
    }
    EXPECT_TRUE(landed);
    EXPECT_NEAR(PoseOf(k).Position.y, 0, 1e-4f);
}

// ---- End of animations --------------------------------------------------------------------------

// Without gravity a walker goes on over the edge at its height: no jump, no fall.
TEST_F(CharactersTest, AWalkerWithoutGravityWalksOnOverTheEdge) {
    AddSlab(10, 10, 3);
    const int32_t k = Place("Knight", Vector3(10, 3, 11.95f));
    Of(k).GravityFactor = 0;
    Of(k).ScriptedAction = 4;
    Of(k).Control.AiParam1 = 100;
    Of(k).Control.AiFlag = 1;
    for (int32_t i = 0; i < 60; ++i) {
        Update();
        ASSERT_NE(PoseOf(k).Action, ActionJump) << "update " << i;
    }
    EXPECT_GT(PoseOf(k).Position.z, 12.5f);  // past the slab's edge
    EXPECT_NEAR(PoseOf(k).Position.y, 3, 1e-4f);
}

// Over a hole there is no ground, and the missing ground counts as the swimming height, as
// any ground below it does: a character standing just above that height settles onto it; a
// walker reaching the hole from the ground walks off an edge of the ground's height above it,
// falls, and lands at that height.
TEST_F(CharactersTest, OverAHoleTheGroundIsTheSwimmingHeight) {
    const float swim = SystemSettings.SWIMHEIGHT;
    GroundCellGrid[size_t(CellIndex(GetCellX(20, 20), GetCellY(20, 20)))].Layer1 = -1;  // z from 16 to 24
    ASSERT_EQ(GetGroundHeight(20, 20), NoGroundHeight);

    const int32_t standing = Place("Standing", Vector3(20, swim + 0.3f, 20));
    Of(standing).ScriptedAction = 5;  // turning on the spot: it follows the ground
    Of(standing).Control.AiParam1 = 100;
    Update();
    EXPECT_NEAR(PoseOf(standing).Position.y, swim, 1e-4f);

    const int32_t walker = Place("Walker", Vector3(20, 0, 14));
    Of(walker).ScriptedAction = 4;
    Of(walker).Control.AiParam1 = 100;
    Of(walker).Control.AiFlag = 1;
    bool jumped = false;
    for (int32_t i = 0; i < 60 && !jumped; ++i) {
        Update();
        jumped = PoseOf(walker).Action == ActionJump;
    }
    ASSERT_TRUE(jumped) << "at z " << PoseOf(walker).Position.z << ", height " << PoseOf(walker).Position.y;
    EXPECT_GT(PoseOf(walker).Position.z, 16);
    bool landed = false;
    for (int32_t i = 0; i < 90 && !landed; ++i) {
        Update();
        landed = PoseOf(walker).Action == ActionJumpLand;
    }
    EXPECT_TRUE(landed);
    EXPECT_NEAR(PoseOf(walker).Position.y, swim, 1e-4f);
}

// A blow ends on the ground: the living stand (the rig has no BlowLand), the dead take the
// dead landing.
TEST_F(CharactersTest, ABlowLandsStandingOrDead) {
    for (const float health : {50.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "health " << health);
        const int32_t k = Place("Knight", Vector3(10, 1, 10 + health / 10));
        Of(k).Health = health;
        Of(k).ScriptedAction = 5;  // turning on the spot: it follows the ground and stands
        Of(k).Control.AiParam1 = 100;
        PoseOf(k).Action = ActionBlow;
        Of(k).FlightVelocity = Vector3(0, -2, 0);
        bool landed = false;
        for (int32_t i = 0; i < 60 && !landed; ++i) {
            Update();
            landed = PoseOf(k).Action != ActionBlow;
        }
        ASSERT_TRUE(landed);
        EXPECT_EQ(PoseOf(k).Action, health > 0 ? ActionStand : ActionBlowDeadLand);
        EXPECT_NEAR(PoseOf(k).Position.y, 0, 1e-4f);
    }
}

// An object's surface buried under the terrain is not stood on: the walker stays on the ground.
TEST_F(CharactersTest, ASurfaceUnderTheGroundIsNotStoodOn) {
    AddSlab(10, 14, -0.3f);
    const int32_t k = Place("Knight", Vector3(10, 0, 12));
    Of(k).ScriptedAction = 4;
    Of(k).Control.AiParam1 = 100;
    Of(k).Control.AiFlag = 1;
    for (int32_t i = 0; i < 60; ++i) {
        Update();
        ASSERT_NEAR(PoseOf(k).Position.y, 0, 1e-4f) << "update " << i << " at z " << PoseOf(k).Position.z;
    }
    EXPECT_GT(PoseOf(k).Position.z, 13);  // over the buried slab
}

// A character fixed to a map object stands in the object's frame, raised with the object,
// and is filed under the cell it is carried to.
TEST_F(CharactersTest, ALinkedCharacterFollowsItsObject) {
    const int32_t o = AddSlab(10, 10, 0);
    MapObjectList[size_t(o)].Direction = Vector3(1, 0, 0);
    MapObjectList[size_t(o)].HeightOffset = 2;
    const int32_t k = Place("Knight", Vector3(4, 0, 4));
    Of(k).Attached = CharacterLinkedToObject;
    Of(k).LinkParent = o;
    Of(k).LinkOffset = Vector3(0, 0, 1);
    Of(k).LinkDirection = Vector3(0, 0, 1);
    Of(k).LinkUp = Vector3(0, 1, 0);
    Update();
    ExpectNear(PoseOf(k).Position, Vector3(11, 2, 10), 1e-4f);
    ExpectNear(PoseOf(k).Forward, Vector3(1, 0, 0), 1e-4f);
    EXPECT_TRUE(Filed(k, GetCellX(11, 10), GetCellY(11, 10)));
}

TEST_F(CharactersTest, EveryWeaponClassReturnsToItsStand) {
    for (int32_t w = 0; w < WeaponClassCount; ++w) {
        const struct {
            const char* What;
            int32_t From, To;
            bool Ended;
        } cases[] = {
            {"a landing", ActionJumpLand + 1 + w, ActionStandWeapon + w, true},
            {"an idle variant", ActionStandWeapon + WeaponClassCount + w, ActionStandWeapon + w, true},
            {"a jump reaching the ground", ActionJump + 1 + w, ActionJumpLand + 1 + w, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.What) + ", class " + std::to_string(w));
            const int32_t k = Place("Knight", Vector3(10, 0, 10));
            Of(k).WeaponDrawn = true;
            Of(k).HeldWeaponClass = uint8_t(w);
            Of(k).ScriptedAction = ClonedScriptedAction;  // no behaviour to change the action
            PoseOf(k).Action = uint8_t(c.From);
            if (c.Ended) EndAnimation(PoseOf(k));
            Update();
            EXPECT_EQ(PoseOf(k).Action, c.To);
        }
    }
}

TEST_F(CharactersTest, HiddenDeadSinkAndDisappear) {
    SystemSettings.HIDEDEADCHARACTER = true;
    const int32_t k = Place("Knight", Vector3(10, 0, 10));
    Of(k).Health = 0;
    PoseOf(k).Action = ActionDead;
    Of(k).Control.AiParam1 = 0.35f;  // left by a behaviour: cleared while the death plays
    Update();
    EXPECT_EQ(Of(k).Control.AiParam1, 0);
    EndAnimation(PoseOf(k));
    Update(110);
    EXPECT_EQ(Of(k).Visible, 1);
    EXPECT_NEAR(PoseOf(k).Position.y, -110 * 0.1f / 30, 1e-3f);
    Update(15);
    EXPECT_EQ(Of(k).Visible, 0);
    const Vector3Type gone = PoseOf(k).Position;
    Update(5);
    ExpectNear(PoseOf(k).Position, gone, 0);  // an invisible character is not moved
}

// ---- Footsteps -----------------------------------------------------------------------------------

TEST_F(CharactersTest, FootstepsSoundTwiceAWalkingCycleNearTheCamera) {
    const struct {
        const char* What;
        bool Player;
        Vector3Type Where;
        int32_t Least, Most;
    } cases[] = {{"a walker near the camera", false, Vector3(10, 0, 0), 5, 6},
                 {"a walker beyond 32 units", false, Vector3(0, 0, 36), 0, 0},
                 {"the player's character", true, Vector3(0, 0, 0), 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const int32_t k = c.Player ? 0 : Place("Knight", c.Where);
        Of(k).ScriptedAction = 4;
        Of(k).Control.AiParam1 = 100;
        Of(k).Control.AiFlag = 1;
        Sounds->Clear();
        Update(90);  // three walking cycles
        EXPECT_GE(Footsteps(), c.Least);
        EXPECT_LE(Footsteps(), c.Most);
        Of(k).ScriptedAction = 0;
    }
}

// A footstep fades with its distance from the camera: silent within 1 unit, full at 32, so
// one heard from 16.5 units away plays at attenuation 50.
TEST_F(CharactersTest, AFootstepHalfwayOutPlaysAtHalfAttenuation) {
    // Walking along x, about 16.5 from the camera (4 behind the origin, 2 up) all the way.
    const int32_t k = Place("Knight", Vector3(-0.5f, 0, 12.4f), {1, 0, 0});
    Of(k).ScriptedAction = 4;
    Of(k).Control.AiParam1 = 100;
    Of(k).Control.AiFlag = 1;
    const Vector3Type camera = Camera.GetCameraPosition();
    int32_t steps = 0;
    for (int32_t frame = 0; frame < 60; ++frame) {
        Sounds->Clear();
        Update();
        for (const SoundCallType& call : Sounds->Calls(SoundCallKind::PlayBankAt)) {
            if (call.Sound != TestStepGrass) continue;
            ++steps;
            const float d = VectorLength(VectorSubtract(PoseOf(k).Position, camera));
            ASSERT_NEAR(d, 16.5f, 0.2f);
            EXPECT_NEAR(call.Attenuation, 50, 1) << "at " << d;
            EXPECT_NEAR(call.Attenuation, (d - 1) / 31 * 100, 0.01f);
        }
    }
    EXPECT_GE(steps, 2);
}

TEST_F(CharactersTest, ALegsEntryWithoutLevelsIsNotAnimated) {
    CharacterMeshItemType bare = CharacterMeshLegsList[0];
    bare.LodDistances.clear();
    bare.Precomputed.clear();
    CharacterMeshLegsList.push_back(bare);
    AddWays({{Vector3(10, 0, 24), Vector3(10, 0, 28)}});
    for (const bool onWay : {false, true}) {
        SCOPED_TRACE(onWay ? "on a way" : "free");
        const int32_t k = Place("Knight", Vector3(10, 0, 10));
        Of(k).LegsMesh = 1;
        Of(k).ScriptedAction = 4;
        Of(k).Control.AiParam1 = 100;
        Of(k).Way = onWay ? 0 : -1;
        PoseOf(k).Action = ActionWalkF;
        Update(10);
        ExpectNear(PoseOf(k).Position, Vector3(10, 0, 10), 0);
        EXPECT_EQ(PoseOf(k).AnimationTime, 0);
    }
}

// Beyond its last level of detail (100 from the camera) a free walker keeps its pose, though
// its cell lies within the update's reach.
TEST_F(CharactersTest, AWalkerBeyondItsLastLevelIsNotAnimated) {
    const int32_t k = Place("Knight", Vector3(60, 0, 80));
    Of(k).ScriptedAction = 4;
    Of(k).Control.AiParam1 = 100;
    Of(k).Control.AiFlag = 1;
    PoseOf(k).Action = ActionWalkF;
    Update(10);
    ExpectNear(PoseOf(k).Position, Vector3(60, 0, 80), 0);
    EXPECT_EQ(PoseOf(k).AnimationTime, 0);
}

}  // namespace
