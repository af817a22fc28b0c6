// The character update: which rows it touches, the cells it files them under, talking and
// the face timers, way following and its events, ground following, riding, falls and
// landings, the end-of-animation changes of every weapon class, the dead sinking away,
// footsteps, and the player's character worked on PlayerPose.
#include <cmath>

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
    PlayerPosition = Vector3(100, 0, -100);  // the player's character is updated wherever it is
    Update();
    EXPECT_LT(Hero().BlinkTimer, 1);
    EXPECT_LT(Of(near).BlinkTimer, 1);
    EXPECT_EQ(Of(far).BlinkTimer, 1);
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
    bool variantSeen = false;
    for (int32_t i = 0; i < 40; ++i) {
        PoseOf(k).Action = ActionTalk;
        EndAnimation(PoseOf(k));
        Update();
        EXPECT_TRUE(IsTalkAction(PoseOf(k).Action));
        EXPECT_LT(PoseOf(k).AnimationTime, 2);  // restarted
        variantSeen = variantSeen || PoseOf(k).Action != ActionTalk;
    }
    EXPECT_TRUE(variantSeen);
}

TEST_F(CharactersTest, ThePlayersCharacterTalksOnPlayerPose) {
    const int32_t partner = Place("Knight", Vector3(4, 0, 4));
    TalkState.Partner = partner;
    MapCharacterList[0].Pose.Action = ActionRunF;
    PlayerAction = ActionStand;
    Update();
    EXPECT_EQ(PlayerAction, ActionTalk);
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
    Update(300);
    EXPECT_EQ(EventCount(CharacterEventWayPoint, k), 2);
    EXPECT_EQ(EventCount(CharacterEventWayEnd, k), 1);
    EXPECT_EQ(Of(k).Way, -1);
    EXPECT_EQ(Of(k).WayPoint, -1);
    EXPECT_EQ(PoseOf(k).Action, ActionStand);
    EXPECT_NEAR(PoseOf(k).Position.z, 32, 0.2f);
    const Vector3Type end = PoseOf(k).Position;
    EXPECT_TRUE(Filed(k, GetCellX(end.x, end.z), GetCellY(end.x, end.z)));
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

TEST_F(CharactersTest, AWayWithFewerThanTwoPointsIsNone) {
    AddWays({{Vector3(10, 0, 24)}});
    const struct {
        const char* What;
        int32_t Way;
    } cases[] = {{"a one-point way", 0}, {"a way past the list", 57}};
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
    EXPECT_GT(PlayerPosition.z, 2.0f);
    EXPECT_EQ(PlayerAction, ActionWalkF);
    ExpectNear(row.Position, kept.Position, 0);
    EXPECT_EQ(row.Action, kept.Action);
    EXPECT_EQ(row.AnimationTime, kept.AnimationTime);
    EXPECT_EQ(MapCharacterList[0].CellX, column);
    EXPECT_EQ(MapCharacterList[0].CellY, cellRow);
}

TEST_F(CharactersTest, ThePlayersCharacterIsLeftToTheControllerWithoutWayOrMode) {
    PlayerAction = ActionWalkF;
    const Vector3Type start = PlayerPosition;
    Update(10);
    ExpectNear(PlayerPosition, start, 0);
    EXPECT_EQ(PlayerPose.AnimationTime, 0);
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

// A footstep fades with its distance from the camera: silent within 1 unit, full at 32, so a
// footstep 16.5 units off plays at attenuation 50.
TEST_F(CharactersTest, AFootstepHalfwayOutPlaysAtHalfAttenuation) {
    // Walking along x, about 16.5 from the camera (4 behind the origin, 2 up) all the way.
    const int32_t k = Place("Knight", Vector3(-0.5f, 0, 12.4f), {1, 0, 0});
    Of(k).ScriptedAction = 4;
    Of(k).Control.AiParam1 = 100;
    Of(k).Control.AiFlag = 1;
    Vector3Type camera;
    Camera.GetCameraPosition(camera.x, camera.y, camera.z);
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

}  // namespace
