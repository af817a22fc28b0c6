// The behaviour modes: idle, shooting standing and running (the hold on a blocked line of
// fire, the traced one shot in ShotCountdownStart, flashes and the two-sound cap), watching,
// walking a distance, turning by an angle, following, facing and wandering, and how they end.
#include <cmath>
#include <numbers>

#include "base/UnitSettings.h"
#include "script/UnitEvents.h"
#include "tests/game/CharacterTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "world/UnitCharacterClone.h"
#include "world/UnitEffects.h"

namespace {

// Each test places characters on the fixture's ground, writes a mode number into ScriptedAction
// with its parameters in Control, runs Update a fixed number of times and then reads back pose,
// events, effects and sounds. Updates run at thirty a second, so the counts and times in the tests
// depend on each other. A mode that finishes sets ScriptedAction back to 0, which is how the tests
// tell an ended mode from one still going. Tests that loop over cases leave their earlier
// characters placed, so they space them apart, set them back to 0, or both.
class BehavioursTest : public CharacterTest {
  protected:
    void SetUp() override {
        CharacterTest::SetUp();
        UseRig({Still("Stand"), Still("StandA"), Still("StandB"), Still("StandC"), {"WalkF", 30, {0, 0, 1.5f}},
                {"RunF", 20, {0, 0, 2.7f}}});
    }
    // Counts only rows in use, because a row of MapFXList can stay in the list after its effect is
    // over.
    static int32_t Effects(uint8_t kind) {
        int32_t n = 0;
        for (const MapFXItemType& fx : MapFXList) n += fx.InUse && fx.Kind == kind;
        return n;
    }
    // Updates up to the one in which the character's hold runs out (at most `most`).
    static void UntilHoldEnds(int32_t row, int32_t most) {
        // AiParam1 counts the hold down, and it can end in two ways: at 0 when the line is clear,
        // or by jumping up when a blocked test starts a new hold, as from nearly 0 back to 3. If
        // neither happens within the limit the loop just stops without a failure, so callers must
        // check AiParam1 afterwards.
        for (int32_t i = 0; i < most; ++i) {
            const float before = Of(row).Control.AiParam1;
            Update();
            const float after = Of(row).Control.AiParam1;
            if (after == 0 || after > before) return;
        }
    }
};

TEST_F(BehavioursTest, IdleCharactersOnlyStand) {
    const struct {
        const char* What;
        int32_t Mode;
        bool VariantsSeen;
    } cases[] = {{"idle", 0, false}, {"no behaviour", ClonedScriptedAction, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const int32_t k = Place("Knight", Vector3(10, 0, 10));
        Of(k).ScriptedAction = c.Mode;
        bool variant = false;
        for (int32_t i = 0; i < 30; ++i) {
            // Putting the pose at the very end of its stand clip makes the next update choose a
            // clip again, so thirty rounds give thirty choices instead of waiting for the clip to
            // play out. The time must be 0 afterwards whether the same stand or a variant was
            // chosen.
            PoseOf(k).Action = ActionStand;
            PoseOf(k).AnimationTime = Model.GetPoseAnimationLength(Rig(), PoseOf(k));
            Update();
            variant = variant || PoseOf(k).Action != ActionStand;
            EXPECT_EQ(PoseOf(k).AnimationTime, 0);
        }
        EXPECT_EQ(variant, c.VariantsSeen);
    }
}

TEST_F(BehavioursTest, AnIdleGunmanStandsWithHisGun) {
    const int32_t k = PlaceShooter(Vector3(10, 0, 10), Vector3(0, 0, 1), 0, -1, WeaponClassSniper);
    PoseOf(k).Action = ActionWalkF;
    Update();
    EXPECT_EQ(PoseOf(k).Action, ActionStandWeapon + WeaponClassSniper);
}

// A target kind of 1 with no placed character behind it is no target: the character aims
// at its own position and its mode goes on.
TEST_F(BehavioursTest, ATargetRowThatNamesNoPlacementIsNoTarget) {
    // The position advances by 10 before each placement, so the twelve shooters stand from x = -50
    // to x = 60 and keep out of each other's way.
    float x = -60;
    for (const int32_t target : {-1, 99}) {
        for (const int32_t mode : {1, 2, 3, 6, 7, 8}) {
            SCOPED_TRACE("target " + std::to_string(target) + ", mode " + std::to_string(mode));
            const int32_t k = PlaceShooter(Vector3(x += 10, 0, 10), Vector3(1, 0, 0), mode, target);
            Of(k).Control.AiParam1 = mode == 8 ? 5.0f : 0.0f;
            Events->Clear();
            Update(3);
            EXPECT_EQ(Of(k).ScriptedAction, mode);
            // Reports each event by number and owner instead of comparing a count, so a failure
            // says what was raised.
            for (const RaisedEventType& e : Events->Raised()) ADD_FAILURE() << "event " << e.Event << " of " << e.OwnerIndex;
            if (mode == 6 || mode == 7) {
                // The shooter starts facing +x, and aiming at its own position leaves no
                // direction, which comes out as +z. At 8/30 radian an update, the rate the angle
                // test measures, three updates turn it by 0.8, and sin 0.8 is about 0.72, above
                // the 0.5 asked for.
                EXPECT_GT(PoseOf(k).Forward.z, 0.5f);  // turned toward +z
            }
            Of(k).ScriptedAction = 0;
        }
    }
}

// A shooter fires only once it faces its target (within about 25 degrees): one that faces
// away turns first.
TEST_F(BehavioursTest, AShooterTurnsToItsTargetBeforeFiring) {
    // The target lies about 153 degrees from the shooter's +z heading, far outside the firing
    // cone, so the first update can only turn. The 0.9 checked at the end is the cosine of about
    // 26 degrees.
    const int32_t target = Place("Target", Vector3(35, 0, -10));
    const int32_t s = PlaceShooter(Vector3(30, 0, 0), Vector3(0, 0, 1), 1, target);
    Update();
    EXPECT_EQ(Effects(FXShot01), 0);
    EXPECT_EQ(ShotSounds(), 0);
    Update(30);
    EXPECT_GE(ShotSounds(), 1);
    EXPECT_GT(VectorDot(PoseOf(s).Forward, VectorNormalize(Vector3(5, 0, -10))), 0.9f);
}

TEST_F(BehavioursTest, AShooterFacingItsTargetFiresWithFlashLineAndSound) {
    const int32_t target = Place("Target", Vector3(30, 0, 10));
    const int32_t s = PlaceShooter(Vector3(30, 0, 0), Vector3(0, 0, 1), 1, target);
    Update();
    EXPECT_EQ(PoseOf(s).Action, ActionAttackWeapon + WeaponClassRifle);
    EXPECT_EQ(Effects(FXShot01), 1);
    EXPECT_EQ(Effects(FXLine02), 1);
    EXPECT_EQ(ShotSounds(), 1);
    EXPECT_EQ(EventCount(CharacterEventHit, target), 1);
    // The shot reloads the timer with the full interval, and nothing is taken off it until the
    // next update.
    EXPECT_FLOAT_EQ(Of(s).ShotTimer, Of(s).ShotInterval);
    EXPECT_FLOAT_EQ(Of(s).Control.AiParam1, 0);  // the line was clear
    // The flash at the muzzle (the fixture's rig has none: the shooter's own position), full
    // size; the line half as large, up to two units on along the shot.
    for (const MapFXItemType& fx : MapFXList) {
        if (!fx.InUse) continue;
        if (fx.Kind == FXShot01) {
            EXPECT_FLOAT_EQ(fx.Size, 1);
            ExpectNear(fx.Position, Vector3(30, 0, 0), 1e-4f);
        } else if (fx.Kind == FXLine02) {
            EXPECT_FLOAT_EQ(fx.Size, 0.5f);
            EXPECT_NEAR(fx.Position.x, 30, 0.1f);
            EXPECT_LE(fx.Position.z, 2);
        }
    }
}

TEST_F(BehavioursTest, OneShotInTheCountdownIsTracedAndEveryOneIsSeenAndHeard) {
    const int32_t target = Place("Target", Vector3(30, 0, 10));
    const int32_t s = PlaceShooter(Vector3(30, 0, 0), Vector3(0, 0, 1), 1, target);
    Of(s).ShotCountdownStart = 3;
    Of(s).ShotInterval = 0.2f;  // six updates
    Update(36);                 // six shots: the first and the fourth are traced
    EXPECT_EQ(ShotSounds(), 6);
    // This count holds only while the first flash is still in use after 36 updates; a shorter life
    // for the effect would lower it without any shot being lost.
    EXPECT_EQ(Effects(FXShot01), 6);
    EXPECT_EQ(EventCount(CharacterEventHit, target), 2);
}

TEST_F(BehavioursTest, ABlockedLineOfFireHoldsTheShooterUntilItClears) {
    const int32_t target = Place("Target", Vector3(30, 0, 10));
    const int32_t blocker = Place("Blocker", Vector3(30, 0, 5));
    const int32_t s = PlaceShooter(Vector3(30, 0, 0), Vector3(0, 0, 1), 1, target);
    Update();
    EXPECT_EQ(ShotSounds(), 1);  // the blocked shot is still fired
    EXPECT_FLOAT_EQ(Of(s).Control.AiParam1, 3);
    Update();
    EXPECT_EQ(PoseOf(s).Action, ActionStandWeapon + WeaponClassRifle);

    // The hold runs out: a silent test shot finds the line still blocked.
    const int32_t flashes = Effects(FXShot01);
    // A hold of 3 counted in seconds takes 90 updates, so 100 is enough to see it end. The value
    // above 2.9 then shows a fresh hold, not the remains of the old one.
    UntilHoldEnds(s, 100);
    EXPECT_GT(Of(s).Control.AiParam1, 2.9f);
    EXPECT_EQ(ShotSounds(), 1);
    EXPECT_EQ(Effects(FXShot01), flashes);
    EXPECT_EQ(EventCount(CharacterEventHit, blocker), 1);  // the test shot did no harm

    // Once it is clear the next test passes and the shooter fires again.
    PoseOf(blocker).Position = PoseOf(blocker).PreviousPosition = Vector3(40, 0, 5);
    UntilHoldEnds(s, 100);
    EXPECT_EQ(Of(s).Control.AiParam1, 0);
    EXPECT_EQ(ShotSounds(), 1);
    Update(20);
    EXPECT_EQ(ShotSounds(), 2);
    EXPECT_EQ(Of(s).Control.AiParam1, 0);
}

TEST_F(BehavioursTest, TheTerrainInTheLineOfFireNeverHolds) {
    ShapeGround([](float z) { return std::fabs(z - 8) < 1 ? 5.0f : 0.0f; });  // a ridge at z = 8
    const int32_t target = Place("Target", Vector3(30, 0, 16));
    const int32_t s = PlaceShooter(Vector3(30, 0, 0), Vector3(0, 0, 1), 1, target);
    Update();
    EXPECT_EQ(ShotSounds(), 1);
    // The ridge is 5 high from z = 7 to z = 9, between the shooter at 0 and the target at 16. Only
    // a character in the way starts a hold, so AiParam1 stays 0 although the shot never arrives.
    EXPECT_EQ(EventCount(CharacterEventHit, target), 0);  // the ridge took the shot
    EXPECT_EQ(Of(s).Control.AiParam1, 0);
}

TEST_F(BehavioursTest, AtMostTwoShotSoundsAnUpdate) {
    const int32_t target = Place("Target", Vector3(30, 0, 10));
    for (const float x : {28.0f, 30.0f, 32.0f}) PlaceShooter(Vector3(x, 0, 0), Vector3(0, 0, 1), 2, target);
    Update();
    // The cap applies to sounds alone: all three shooters fire in the same update and each still
    // gets its flash.
    EXPECT_EQ(Effects(FXShot01), 3);
    EXPECT_EQ(ShotSounds(), 2);
}

TEST_F(BehavioursTest, ShotSoundsFadeWithTheDistanceFromTheCamera) {
    SystemSettings.CHARACTERSEEDIST = 32;
    CharacterMeshLegsList[0].LodDistances = {200};
    const struct {
        const char* What;
        Vector3Type Shooter, Target;
        bool Heard;
    } cases[] = {{"near the camera, far from its target", Vector3(0, 0, 26), Vector3(0, 0, 76), true},
                 {"beyond range of the camera, near its target", Vector3(0, 0, 110), Vector3(0, 0, 115), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const int32_t target = Place("Target", c.Target);
        const int32_t s = PlaceShooter(c.Shooter, Vector3(0, 0, 1), 2, target);
        Sounds->Clear();
        Update();
        Of(s).ScriptedAction = 0;
        const std::vector<SoundCallType> plays = Sounds->Calls(SoundCallKind::PlayBankAt);
        // This has to be an ASSERT, since the lines below index the first call.
        ASSERT_EQ(plays.size(), c.Heard ? 1u : 0u);
        if (!c.Heard) continue;
        const float d = VectorLength(VectorSubtract(c.Shooter, Vector3(0, 2, -4)));
        EXPECT_NEAR(plays[0].Attenuation, d, 0.01f);
        EXPECT_NEAR(plays[0].Z, 1, 1e-4f);  // straight ahead of the camera
    }
}

TEST_F(BehavioursTest, WhenTheTargetDiesTheModeEndsWithoutAnEvent) {
    const struct {
        int32_t Mode;
        int32_t Stand;
    } cases[] = {{1, ActionStandWeapon + WeaponClassRifle}, {2, ActionStandWeapon + WeaponClassRifle},
                 {3, ActionStandWeapon + WeaponClassRifle}, {6, ActionStand},
                 {7, ActionStand},                          {8, ActionStand}};
    float x = -40;
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.Mode));
        const int32_t target = Place("Target", Vector3(x += 10, 0, 10));
        Of(target).Health = 0;
        const int32_t s = PlaceShooter(Vector3(x, 0, 0), Vector3(0, 0, 1), c.Mode, target);
        // Starting from a walk proves that the update itself picks the stand: with the gun for
        // modes 1 to 3, without it for 6 to 8.
        PoseOf(s).Action = ActionWalkF;
        Events->Clear();
        Update();
        EXPECT_EQ(Of(s).ScriptedAction, 0);
        EXPECT_EQ(PoseOf(s).Action, c.Stand);
        EXPECT_EQ(Events->Raised().size(), 0u);
        EXPECT_EQ(ShotSounds(), 0);
    }
}

TEST_F(BehavioursTest, WalkingADistanceEndsOnceItIsCovered) {
    const int32_t k = Place("Knight", Vector3(10, 0, 10));
    Of(k).ScriptedAction = 4;
    Of(k).Control.AiParam1 = 5;
    // AiFlag chooses the gait for mode 4, 1 for walking and 0 for running, while AiParam1 holds
    // the distance to cover and is 0 once the mode ends.
    Of(k).Control.AiFlag = 1;
    Update();
    EXPECT_EQ(PoseOf(k).Action, ActionWalkF);
    Update(149);
    EXPECT_EQ(EventCount(CharacterEventDone, k), 1);
    EXPECT_EQ(Of(k).ScriptedAction, 0);
    EXPECT_EQ(Of(k).Control.AiParam1, 0);
    EXPECT_EQ(PoseOf(k).Action, ActionStand);
    EXPECT_NEAR(PoseOf(k).Position.z, 15, 0.1f);
}

TEST_F(BehavioursTest, RunningADistanceIsCountedByTheAnimationEvenAgainstAWall) {
    AddSlab(10, 14.5f, 3, 3);  // a block in the way, 2.5 ahead
    GroundObjectList[size_t(SlabType)].SolidFlag = true;
    const int32_t k = Place("Knight", Vector3(10, 0, 10));
    Of(k).ScriptedAction = 4;
    Of(k).Control.AiParam1 = 5;
    Of(k).Control.AiFlag = 0;
    Update();
    EXPECT_EQ(PoseOf(k).Action, ActionRunF);
    Update(60);
    EXPECT_EQ(EventCount(CharacterEventDone, k), 1);
    // Covering the distance would have ended at z = 15. The Done event comes although the
    // character was stopped short, so a blocked runner cannot stay in this mode for ever.
    EXPECT_LT(PoseOf(k).Position.z, 12.5f);
    EXPECT_EQ(PoseOf(k).Action, ActionStand);
}

TEST_F(BehavioursTest, TurningByAnAngleSnapsToTheHeadingStep) {
    const int32_t k = Place("Knight", Vector3(10, 0, 10));
    Of(k).ScriptedAction = 5;
    Of(k).Control.AiParam1 = std::numbers::pi_v<float> / 3;
    // AiParam1 is the turn in radians, here 60 degrees, and AiParam2 the heading step in degrees.
    // The final heading is rounded to a multiple of the step, so 60 becomes 90 and Forward ends
    // along the x axis. The check takes the absolute value and so accepts a turn to either side.
    Of(k).Control.AiParam2 = 90;
    Update();
    EXPECT_NEAR(std::acos(PoseOf(k).Forward.z), 8.0f / 30, 1e-3f);  // the turn rate
    Update(9);
    EXPECT_EQ(EventCount(CharacterEventDone, k), 1);
    EXPECT_EQ(Of(k).ScriptedAction, 0);
    EXPECT_NEAR(std::fabs(PoseOf(k).Forward.x), 1, 1e-5f);
    EXPECT_NEAR(PoseOf(k).Forward.z, 0, 1e-5f);
}

TEST_F(BehavioursTest, FollowersWalkWhenNearAndRunWhenFar) {
    const struct {
        float Distance;
        uint8_t Action;
    } cases[] = {{5, ActionWalkF}, {20, ActionRunF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Distance);
        const int32_t target = Place("Target", Vector3(30, 0, c.Distance));
        const int32_t k = PlaceShooter(Vector3(30, 0, 0), Vector3(0, 0, 1), 6, target);
        Of(k).WeaponDrawn = false;
        // The near case at distance 5 lies between the 4 set here and the walking limit of 6, so
        // the follower has to move but need not run.
        Of(k).EventFarDist = 4;  // walks within 6
        Update();
        EXPECT_EQ(PoseOf(k).Action, c.Action);
        Of(k).ScriptedAction = 0;
    }
}

TEST_F(BehavioursTest, FacingTurnsTowardTheTarget) {
    const int32_t target = Place("Target", Vector3(40, 0, 0));
    const int32_t k = PlaceShooter(Vector3(30, 0, 0), Vector3(0, 0, 1), 7, target);
    PoseOf(k).Action = ActionRunF;
    Update(30);
    EXPECT_EQ(PoseOf(k).Action, ActionStand);
    EXPECT_GT(PoseOf(k).Forward.x, 0.99f);
}

TEST_F(BehavioursTest, WanderersWalkInCircles) {
    const int32_t k = Place("Knight", Vector3(10, 0, 10));
    Of(k).ScriptedAction = 8;
    Of(k).Control.AiParam1 = 10;
    Update(40);
    EXPECT_EQ(PoseOf(k).Action, ActionWalkF);
    // The clamp keeps a rounding error just above 1 from making acos return NaN. The angle from
    // acos has no sign and folds back past pi, so the test stops at 40 updates, about 1 radian; at
    // 0.025 an update it would fold after some 125.
    const float turned = std::acos(std::clamp(PoseOf(k).Forward.z, -1.0f, 1.0f));
    EXPECT_NEAR(turned, 40 * 0.025f, 0.03f);
    EXPECT_EQ(Of(k).ScriptedAction, 8);
}

}  // namespace
