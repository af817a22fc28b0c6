// The player's input and actions: the arrows, the run switch, the weapon in hand and the
// water depth choose the action; the right button jumps; finished actions end; the stand
// idles through its variants; walks step twice a cycle; the weapon keys draw and put away;
// the rod casts and lands a catch.
#include <cmath>

#include "audio/UnitFixedSounds.h"
#include "game/UnitPlayer_local.h"
#include "render/UnitText.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/support/MathTestSupport.h"

namespace {

// Every motion the action tables use, with root motion along their direction.
std::vector<RigMotionType> FullRig() {
    return {Still("Stand"),
            {"WalkF", 30, {0, 0, 1.5f}},
            {"WalkB", 30, {0, 0, -1}},
            {"WalkL", 30, {-1, 0, 0}},
            {"WalkR", 30, {1, 0, 0}},
            {"RunF", 20, {0, 0, 2.7f}},
            {"RunB", 20, {0, 0, -2}},
            Still("Jump", 20),
            Still("JumpLand", 10),
            {"Swim", 30, {0, 0, 1}},
            Still("SwimStand"),
            Still("SwimDown", 10),
            {"SwimDive", 30, {0, 0, 1}},
            Still("SwimDiveStand"),
            Still("GetSwordShort", 10),
            Still("StandSwordShort"),
            {"WalkFSwordShort", 30, {0, 0, 1.5f}},
            {"RunFSwordShort", 20, {0, 0, 3}},
            Still("GetBow", 10),
            Still("StandBow"),
            Still("PutSwordShort", 10),
            {"RunBSwordShort", 20, {0, 0, -2}},
            {"RunRSwordShort", 20, {2, 0, 0}},
            Still("BlowLand", 10),
            Still("BlowLandSwordShort", 10),
            Still("StandASwordShort", 10)};
}

class PlayerInputTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        UseRig(FullRig());
        SetGround(0);
    }
    void Stand(float height, uint8_t action) {
        SetGround(height);
        PlayerPose.Position = Vector3(0, height, 0);
        PlayerPose.Action = action;
        PlayerPose.AnimationTime = 1;
    }
    // Up held from a stand on flat ground, walking, for `frames` frames.
    void WalkUpFromAStand(int32_t frames) {
        Stand(0, ActionStand);
        PlayerMove.Running = false;
        Press(KeyUp);
        Frames(frames);
    }
    // Ends the stand `cycles` times from the random seed `seed`: each end draws below 100 and
    // takes StandA under 20, StandB under 40 (when the rig has it), StandC under 60, else the
    // stand again, from its start. The number of draws taken.
    static int32_t StandThroughIdles(uint32_t seed, int32_t cycles, bool rigHasB) {
        SeedFrameRandom(seed);
        std::vector<int32_t> draws;
        for (int32_t i = 0; i < cycles; ++i) draws.push_back(FrameRandomInt(100));
        SeedFrameRandom(seed);
        for (int32_t r : draws) {
            PlayerPose.Action = ActionStand;
            PlayerPose.AnimationTime = 29.999f;
            Frames(1);
            const uint8_t expected = r < 20   ? ActionStandA
                                     : r < 40 ? (rigHasB ? ActionStandB : ActionStand)
                                     : r < 60 ? ActionStandC
                                              : ActionStand;
            EXPECT_EQ(int(PlayerPose.Action), int(expected)) << "draw " << r;
            EXPECT_EQ(PlayerPose.AnimationTime, 0);
        }
        return cycles;
    }
};

// ---- The action chosen by the arrows ----------------------------------------------------------------

struct ActionCase {
    const char* What;
    std::vector<int32_t> Arrows;
    bool Running;
    int32_t WeaponClass;  // -1: none drawn
    float Height;
    uint8_t Start, Expected;
    float Health = 100;
};

TEST_F(PlayerInputTest, ArrowsRunningWeaponAndWaterChooseTheAction) {
    const float deep = -2.0f, shallow = -1.5f;  // beyond SWIMHEIGHT, between it and NOSWIMHEIGHT
    const ActionCase cases[] = {
        {"Up walks", {KeyUp}, false, -1, 0, ActionStand, ActionWalkF},
        {"Up runs", {KeyUp}, true, -1, 0, ActionStand, ActionRunF},
        {"Down runs back", {KeyDown}, true, -1, 0, ActionStand, ActionRunB},
        {"Left walks left", {KeyLeft}, false, -1, 0, ActionStand, ActionWalkL},
        {"Right runs right", {KeyRight}, true, -1, 0, ActionStand, ActionRunR},
        {"Up walks with a bow", {KeyUp}, false, 3, 0, 101, 151},
        {"Up runs with a short sword", {KeyUp}, true, 0, 0, 98, 188},
        {"two arrows change nothing", {KeyUp, KeyLeft}, true, -1, 0, ActionWalkF, ActionWalkF},
        {"two arrows keep a stand", {KeyUp, KeyRight}, true, -1, 0, ActionStand, ActionStand},
        {"no arrow stands", {}, true, -1, 0, ActionRunF, ActionStand},
        {"no arrow stands with the sword drawn", {}, true, 0, 0, 188, 98},
        {"no arrow stands with the bow drawn", {}, true, 3, 0, 191, 101},
        {"a jump is not steered by the arrows", {KeyDown}, true, -1, 0, ActionJump, ActionJump},
        {"a draw is not walked away from", {KeyUp}, true, 0, 0, 78, 78},
        {"Up swims in deep water", {KeyUp}, true, -1, deep, ActionSwimStand, ActionSwim},
        {"Down swims in deep water", {KeyDown}, true, -1, deep, ActionStand, ActionSwim},
        {"Down does not turn a floating swimmer", {KeyDown}, true, -1, deep, ActionSwimStand, ActionSwimStand},
        {"Up dives from the dive stand", {KeyUp}, true, -1, deep, ActionSwimDiveStand, ActionSwimDive},
        {"no arrow floats", {}, true, -1, deep, ActionSwim, ActionSwimStand},
        {"no arrow hangs in the dive", {}, true, -1, deep, ActionSwimDive, ActionSwimDiveStand},
        {"Up swims off the shallows", {KeyUp}, true, -1, shallow, ActionSwimStand, ActionSwim},
        {"no arrow in the shallows floats", {}, true, -1, shallow, ActionSwim, ActionSwimStand},
        {"Up dives on from the dive stand in the shallows", {KeyUp}, true, -1, shallow, ActionSwimDiveStand, ActionSwimDive},
        {"Up keeps the dive going", {KeyUp}, true, -1, deep, ActionSwimDive, ActionSwimDive},
        {"Down does not turn the swim down", {KeyDown}, true, -1, deep, ActionSwimDown, ActionSwimDown},
        {"Up swims at the swim height itself", {KeyUp}, true, -1, -1.6f, ActionStand, ActionSwim},
        {"a dead player's arrows walk nowhere", {KeyUp}, false, -1, 0, ActionStand, ActionStand, 0},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Stand(c.Height, c.Start);
        PlayerMove.Running = c.Running;
        Hero().WeaponDrawn = c.WeaponClass >= 0;
        Hero().HeldWeaponClass = uint8_t(std::max(c.WeaponClass, 0));
        CarryOnlyWeaponOfClass(Hero(), c.WeaponClass);  // the weapon drawn is the only one carried
        Hero().Health = c.Health;
        // A jump under way is still rising.
        Hero().FlightVelocity = Hero().FlightVelocityStart = Vector3(0, c.Start == ActionJump ? 4.0f : 0.0f, 0);
        for (int32_t key : c.Arrows) Press(key);
        Frames(1);
        EXPECT_EQ(int(PlayerPose.Action), int(c.Expected));
    }
}

// With a weapon drawn, standing still takes the carried weapons' stand: the sword's, and the
// ranged weapon's over it when the character carries both, whichever of them is drawn.
TEST_F(PlayerInputTest, TheStandIsTheRangedWeaponsWhenBothAreCarried) {
    CharacterSwordList.resize(1);
    CharacterSwordList[0].Kind = 1;  // a long sword: stand 99
    CharacterBowList.resize(1);
    CharacterBowList[0].Kind = 1;  // a crossbow: class 4, stand 102
    const struct {
        const char* What;
        int32_t Sword, Bow;
        uint8_t Held;
        int32_t Want;
    } cases[] = {
        {"the sword alone", 0, -1, 1, 99},
        {"the crossbow alone", -1, 0, 4, 102},
        {"both, the sword drawn", 0, 0, 1, 102},
        {"both, the crossbow drawn", 0, 0, 4, 102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PlayerFishing.RodEquipped = false;
        Hero().Sword = c.Sword;
        Hero().Bow = c.Bow;
        Hero().WeaponDrawn = true;
        Hero().HeldWeaponClass = c.Held;
        Stand(0, 188);
        Frames(1);
        EXPECT_EQ(PlayerPose.Action, c.Want);
        PlayerFishing.RodEquipped = true;  // the rod in hand stands plain
        PlayerPose.Action = 188;
        Frames(1);
        EXPECT_EQ(PlayerPose.Action, ActionStand);
    }
}

TEST_F(PlayerInputTest, AWalkRestartsOnlyWhenItsCodeChanges) {
    Stand(0, ActionWalkF);
    PlayerMove.Running = false;
    PlayerPose.AnimationTime = 12;
    Press(KeyUp);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionWalkF);
    EXPECT_GT(PlayerPose.AnimationTime, 12);
    PlayerMove.Running = true;
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionRunF);
    EXPECT_LT(PlayerPose.AnimationTime, 2);  // restarted, then one step on
    // Standing with a weapon and no arrow, the armed stand plays on.
    Release(KeyUp);
    Hero().WeaponDrawn = true;
    Hero().HeldWeaponClass = 0;
    Stand(0, 98);
    PlayerPose.AnimationTime = 3;
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, 98);
    EXPECT_GT(PlayerPose.AnimationTime, 3);
}

TEST_F(PlayerInputTest, UpOnALadderLeavesTheClimbToTheLadderStep) {
    Stand(0, ActionLadderUp);
    AddLadder(Vector3(0, 0, 0.5f), 3);  // the ladder step keeps the player on it
    Hero().OnLadder = 1;
    PlayerMove.Running = false;
    Press(KeyUp);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionLadderUp);
    // A ladder climbs a unit a second, whatever the animation's root motion.
    EXPECT_NEAR(PlayerPose.Position.y, 1.0f / 30, 1e-4f);
    // And down at the same rate.
    PlayerPose.Action = ActionLadderDown;
    PlayerPose.Position.y = 1;
    Hero().LadderBottom = Vector3(0, 0, 0.5f);
    Press(KeyUp);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionLadderDown);
    EXPECT_NEAR(PlayerPose.Position.y, 1 - 1.0f / 30, 1e-4f);
}

TEST_F(PlayerInputTest, CapsLockSwitchesRunningAndIsTaken) {
    ASSERT_TRUE(PlayerMove.Running);
    Press(KeyCapsLock);
    Frames(1);
    EXPECT_FALSE(PlayerMove.Running);
    EXPECT_FALSE(KeyDownTable[KeyCapsLock]);
    Press(KeyCapsLock);
    Frames(1);
    EXPECT_TRUE(PlayerMove.Running);
}

// ---- Jumps --------------------------------------------------------------------------------------

struct JumpCase {
    const char* What;
    uint8_t Action;
    int32_t WeaponClass;
    Vector3Type Launch;  // in units of JUMPSPEED, before the STATJUMP factor
    float Fitness = 0;   // the first attribute
    float Forward = 1;   // the forward jump factor
    float Fatigue = 100;
};

TEST_F(PlayerInputTest, TheRightButtonJumpsByTheWalkUnderWay) {
    const float* stat = SystemSettings.STATJUMP;
    const JumpCase cases[] = {
        {"standing: straight up", ActionStand, -1, {0, 0, 0}},
        {"walking forward", ActionWalkF, -1, {0, 0, 0.8f}},
        {"walking back", ActionWalkB, -1, {0, 0, -0.35f}},
        {"walking left", ActionWalkL, -1, {-0.8f, 0, 0}},
        {"walking right", ActionWalkR, -1, {0.8f, 0, 0}},
        {"running unarmed jumps as far as walking", ActionRunF, -1, {0, 0, 0.8f}},
        {"running back unarmed", ActionRunB, -1, {0, 0, -0.35f}},
        {"running with the sword's own run", 188, 0, {0, 0, 1.5f}},
        {"running back with the sword's own run", 198, 0, {0, 0, -0.7f}},
        {"running right with the sword's own run", 218, 0, {1.5f, 0, 0}},
        {"walking left with twice the forward factor", ActionWalkL, -1, {-1.6f, 0, 0}, 0, 2},
        {"fully fit: the second STATJUMP value", ActionWalkF, -1, {0, 0, 0.8f}, 100},
        {"a little above the least strength", ActionStand, -1, {0, 0, 0}, 0, 1, 31},
    };
    const float s = SystemSettings.JUMPSPEED;
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Stand(0, c.Action);
        Hero().WeaponDrawn = c.WeaponClass >= 0;
        Hero().HeldWeaponClass = uint8_t(std::max(c.WeaponClass, 0));
        Hero().JumpFactor[0] = c.Forward, Hero().JumpFactor[1] = 1;
        Hero().Attributes[0] = c.Fitness;
        Hero().Fatigue = c.Fatigue;
        Sounds->Clear();
        Press(KeyMouseRight);
        // The arrow that keeps the walk going, so the jump sees it.
        if (c.Action != ActionStand) Press(c.Launch.z < 0 ? KeyDown : c.Launch.x < 0 ? KeyLeft : c.Launch.x > 0 ? KeyRight : KeyUp);
        Frames(1);
        const Vector3Type launch = Hero().FlightVelocityStart;
        const float fitness = stat[0] + (stat[1] - stat[0]) * c.Fitness / 100;
        EXPECT_NEAR(launch.x, c.Launch.x * s * fitness, 1e-4f);
        EXPECT_NEAR(launch.z, c.Launch.z * s * fitness, 1e-4f);
        EXPECT_NEAR(launch.y, s, 1e-4f);
        EXPECT_EQ(int(PlayerPose.Action), c.WeaponClass >= 0 ? 20 + c.WeaponClass : ActionJump);
        EXPECT_FALSE(KeyDownTable[KeyMouseRight]);
        EXPECT_EQ(Sounds->Count(FXBank, TestJump), 1);
        EXPECT_GT(PlayerPose.Position.y, 0);  // off the ground
    }
}

TEST_F(PlayerInputTest, AJumpNeedsStrengthTheAnimationAndItsFactors) {
    const struct {
        const char* What;
        float Fatigue;
        float Forward, Up;
        uint8_t Action;
        bool RigHasJump;
        uint8_t Attached = 0;
        float Rising = 0;  // a jump under way
    } cases[] = {
        {"tired", 29, 1, 1, ActionStand, true},
        {"already in the air", 100, 1, 1, ActionJump, true, 0, 4},
        {"dead", 100, 1, 1, ActionDead, true},
        {"carried", 100, 1, 1, ActionStand, true, 1},
        {"no forward factor", 100, 0, 1, ActionStand, true},
        {"no up factor", 100, 1, 0, ActionStand, true},
        {"climbing a ladder", 100, 1, 1, ActionLadderUp, true},
        {"without the jump animation", 100, 1, 1, ActionStand, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        if (!c.RigHasJump) UseRig({Still("Stand")});
        Stand(0, c.Action);
        Hero().OnLadder = c.Action == ActionLadderUp;
        if (Hero().OnLadder) Press(KeyUp);  // still climbing
        if (Hero().OnLadder && MapObjectList.empty()) AddLadder(Vector3(0, 0, 0.5f), 3);
        Hero().Fatigue = c.Fatigue;
        Hero().JumpFactor[0] = c.Forward, Hero().JumpFactor[1] = c.Up;
        Hero().Attached = c.Attached;
        Hero().FlightVelocity = Vector3(0, c.Rising, 0);
        Hero().FlightVelocityStart = Vector3Type{};
        Press(KeyMouseRight);
        Frames(1);
        EXPECT_EQ(PlayerPose.Action, c.Action);
        EXPECT_EQ(Hero().FlightVelocityStart.y, 0);
    }
}

TEST_F(PlayerInputTest, TheRightButtonSendsAFloatingSwimmerDown) {
    Stand(-2, ActionSwimStand);
    SetGround(-5);  // a lake bed below the dive depth
    Press(KeyMouseRight);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionSwimDown);
    EXPECT_FALSE(KeyDownTable[KeyMouseRight]);
    EXPECT_NEAR(PlayerPose.Position.y, SystemSettings.SWIMHEIGHT,
                1e-5f);  // held at the surface while it plays
    Frames(10);  // the swim-down ends: still under the surface, at the dive depth
    EXPECT_EQ(PlayerPose.Action, ActionSwimDiveStand);
    EXPECT_NEAR(PlayerPose.Position.y, SystemSettings.SWIMHEIGHT - 0.75f, 1e-5f);
}

// ---- Finished actions and idles ------------------------------------------------------------------

TEST_F(PlayerInputTest, FinishedActionsEnd) {
    const struct {
        const char* What;
        uint8_t Action;
        float Time;  // near the set's end
        uint8_t Expected;
    } cases[] = {
        {"a sword drawn stands armed", 78, 9.9f, 98},
        {"a sword put away stands plain", 88, 9.9f, ActionStand},
        {"a jump's landing stands", ActionJumpLand, 9.9f, ActionStand},
        {"an armed landing stands armed", 31, 9.9f, 98},
        {"a sword drawn half way goes on", 78, 2, 78},
        {"the rod's cast, which the rig has no clip of, stands", ActionUseFishingRod, 2, ActionStand},
        {"a one-handed long sword's attack stands armed", 140, 2, 100},
        {"a hit's landing stands", ActionBlowLand, 9.9f, ActionStand},
        {"an armed hit's landing stands armed", 53, 9.9f, 98},
        {"an armed idle ends in the armed stand", 108, 9.9f, 98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Stand(0, c.Action);
        Hero().WeaponDrawn = c.Expected >= 98;
        Hero().HeldWeaponClass = uint8_t(c.Expected >= 98 ? c.Expected - 98 : 0);
        PlayerPose.AnimationTime = c.Time;
        Frames(1);
        EXPECT_EQ(int(PlayerPose.Action), int(c.Expected));
    }
}

// With the fire button up the rifles' attacks end at once and the burst starts over.
TEST_F(PlayerInputTest, TheFireButtonUpEndsTheRiflesAttacks) {
    Hero().WeaponDrawn = true;
    Hero().HeldWeaponClass = 5;
    Hero().ShotTimer = Hero().ShotCountdown = 3;
    Hero().AmmoSpent = 2;
    Hero().FirstShot = false;
    Stand(0, 143);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, 103);
    EXPECT_EQ(Hero().ShotTimer, 0);
    EXPECT_EQ(Hero().ShotCountdown, 0);
    EXPECT_EQ(Hero().AmmoSpent, 0);
    EXPECT_TRUE(Hero().FirstShot);
    // Held, the attack stays.
    PlayerPose.Action = 143;
    KeyDownTable[KeyMouseLeft] = true;
    UpdatePlayer(1);
    EXPECT_EQ(PlayerPose.Action, 143);
}

// The stand idles: after each cycle one draw below 100 picks a variant the rig has.
TEST_F(PlayerInputTest, TheStandIdlesThroughTheVariantsTheRigHas) {
    UseRig({Still("Stand"), Still("StandA"), Still("StandC")});  // no StandB
    Stand(0, ActionStand);
    const int32_t cycles = StandThroughIdles(99, 12, /*rigHasB=*/false);
    // A variant ends back in the stand, without a draw.
    PlayerPose.Action = ActionStandA;
    PlayerPose.AnimationTime = 29.999f;
    const float next = FrameRandom();
    SeedFrameRandom(99);
    for (int32_t i = 0; i < cycles; ++i) FrameRandomInt(100);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    EXPECT_EQ(FrameRandom(), next);
}

TEST_F(PlayerInputTest, EachIdleVariantTakesAFifthOfTheDraws) {
    UseRig({Still("Stand"), Still("StandA"), Still("StandB"), Still("StandC")});
    Stand(0, ActionStand);
    StandThroughIdles(7, 40, /*rigHasB=*/true);
}

TEST_F(PlayerInputTest, ARigWithoutVariantsLoopsTheStand) {
    UseRig({Still("Stand")});
    Stand(0, ActionStand);
    for (int i = 0; i < 5; ++i) {
        PlayerPose.AnimationTime = 29.999f;
        Frames(1);
        EXPECT_EQ(PlayerPose.Action, ActionStand);
        EXPECT_EQ(PlayerPose.AnimationTime, 0);
    }
}

// ---- The animation's speed and the facing --------------------------------------------------------

// A walk or run animates at the ground's speed factor times the fitness factor of STATSPEED,
// and with the mouse walk (WALKSPEEDMODE 1) times the walk's impulse.
TEST_F(PlayerInputTest, TheWalkAnimatesWithTheGroundTheFitnessAndTheMouseWalk) {
    const float* stat = SystemSettings.STATSPEED;
    const float dt = 1.0f / 30;
    const struct {
        const char* What;
        bool Running;
        float Fitness, SpeedFactor;
        int32_t Mode;
        float Impulse;
        float Step;  // the animation's advance in the frame
    } cases[] = {
        {"walking", false, 0, 1, 0, 0, stat[0]},
        {"walking, fully fit", false, 100, 1, 0, 0, stat[1]},
        {"running, fully fit", true, 100, 1, 0, 0, stat[1]},
        {"walking on a slowing slope", false, 0, 0.5f, 0, 0, 0.5f * stat[0]},
        {"the mouse walk at half its impulse, fading", false, 0, 1, 1, 0.5f, (0.5f - 0.5f * dt) * stat[0]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Stand(0, c.Running ? ActionRunF : ActionWalkF);
        PlayerMove.Running = c.Running;
        Hero().Attributes[0] = c.Fitness;
        PlayerMove.SpeedFactor = c.SpeedFactor;
        SystemSettings.WALKSPEEDMODE = c.Mode;
        PlayerMove.WalkImpulse = c.Impulse;
        if (c.Mode == 0) Press(KeyUp);
        Frames(1);
        EXPECT_NEAR(PlayerPose.AnimationTime, 1 + c.Step, 1e-4f);
    }
    SystemSettings.WALKSPEEDMODE = 0;
}

// The root motion of the walk is scaled by the character's move factor.
TEST_F(PlayerInputTest, TheWalksRootMotionFollowsTheMoveFactor) {
    float moved[2] = {};
    for (int i = 0; i < 2; ++i) {
        ResetInput();
        Stand(0, ActionWalkF);
        PlayerMove.Running = false;
        Hero().MoveFactor = float(i + 1);
        Press(KeyUp);
        Frames(1);
        moved[i] = PlayerPose.Position.z;
    }
    EXPECT_GT(moved[0], 0);
    EXPECT_NEAR(moved[1], 2 * moved[0], 1e-5f);
}

// A living character faces along the camera in camera mode 0 and toward it in mode 2;
// other modes and a dead character keep the facing.
TEST_F(PlayerInputTest, TheCharacterFacesWithTheCameraInModesZeroAndTwo) {
    const struct {
        const char* What;
        uint8_t Mode;
        float Health;
        Vector3Type Forward;
    } cases[] = {
        {"mode 0: along the camera", 0, 100, {1, 0, 0}},
        {"mode 2: toward the camera", 2, 100, {-1, 0, 0}},
        {"mode 1: kept", 1, 100, {0, 0, 1}},
        {"dead, mode 0: kept", 0, 0, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Stand(0, ActionStand);
        PlayerPose.Forward = Vector3(0, 0, 1);
        Hero().Health = c.Health;
        CameraPositionMode = c.Mode;
        LookAlong(VectorNormalize(Vector3(1, -0.5f, 0)));
        Frames(1);
        ExpectNear(PlayerPose.Forward, c.Forward, 1e-4f);
    }
    CameraPositionMode = 0;
}

// While the guide is out (not suppressed), the player's character takes no steps of its own.
TEST_F(PlayerInputTest, WhileTheGuideIsOutTheArrowsDoNotWalk) {
    MapCharacterList.push_back(MapCharacterList[0]);
    HelpInstance = int32_t(MapCharacterList.size()) - 1;
    HelpSuppressed = false;
    SystemSettings.HELPENABLED = false;  // out already: not called again
    WalkUpFromAStand(5);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    EXPECT_FLOAT_EQ(PlayerPose.Position.z, 0);
    HelpSuppressed = true;
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionWalkF);
}

// ---- Footsteps ------------------------------------------------------------------------------------

// A walk steps at the middle and at the end of each cycle, whatever the frame rate, as long
// as a frame's step is shorter than half the cycle.
TEST_F(PlayerInputTest, AWalkStepsTwiceACycleAtAnyTimeScale) {
    const struct {
        float Length, TimeScale;
    } cases[] = {{30, 1}, {30, 2}, {30, 4}, {12, 1}, {12, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.Length << " at " << c.TimeScale);
        UseRig({Still("Stand"), {"WalkF", c.Length, {0, 0, 1.5f}}});
        ResetInput();
        Stand(0, ActionStand);
        PlayerMove.Running = false;
        Press(KeyUp);
        Sounds->Clear();
        // Each frame advances the walk by TimeScale x STATSPEED[0] (flat ground, no fitness).
        const float step = c.TimeScale * SystemSettings.STATSPEED[0];
        const int32_t frames = int32_t(std::ceil(4 * c.Length / step)) + 1;  // four cycles and a bit
        Frames(frames, c.TimeScale);
        const float advanced = step * float(frames - 1);  // the first frame starts the walk at 0
        const int32_t halves = int32_t(std::floor((advanced + step) / (c.Length / 2)));
        EXPECT_EQ(Sounds->Count(FXBank, TestStepGrass), halves);
    }
}

TEST_F(PlayerInputTest, TheStepSoundIsTheSupportingObjectsOwn) {
    const int32_t floor = LoadModel("floor", {{"Top", Box({-4, -1, -4}, {4, 0, 4}), {}}});
    const int32_t type = AddObjectType(1000, 0, floor);
    GroundObjectList[size_t(type)].SurfaceFlag = true;
    GroundObjectList[size_t(type)].SoundStep = 77;
    AddMapObject(type, 0, 0, 0.2f);
    RebuildObjectGrid();
    Stand(0, ActionStand);
    PlayerPose.Position.y = 0.2f;
    PlayerMove.Running = false;
    Press(KeyUp);
    Frames(40);
    EXPECT_EQ(Hero().StandObject, 0);
    EXPECT_GE(Sounds->Count(FXBank, 77), 2);
    EXPECT_EQ(Sounds->Count(FXBank, TestStepGrass), 0);
    // A support gone (a handler deleted it) counts as none: the grass again.
    Hero().StandObject = 5;
    PlayerPose.AnimationTime = 14.9f;
    Release(KeyUp);
    Sounds->Clear();
    MapObjectList.clear();
    RebuildObjectGrid();
    Press(KeyUp);
    Frames(1);
    EXPECT_EQ(Sounds->Count(FXBank, TestStepGrass), 1);
}

// ---- Weapon keys ------------------------------------------------------------------------------------

constexpr int32_t KeyE = 'E';  // the use key of these tests

class WeaponKeyTest : public PlayerInputTest {
  protected:
    void SetUp() override {
        PlayerInputTest::SetUp();
        CharacterSwordList.resize(1);
        CharacterSwordList[0].Kind = 0;
        CharacterBowList.resize(1);
        CharacterBowList[0].Kind = 2;  // a rifle: class 5
        for (uint8_t weaponClass : {uint8_t(0), uint8_t(5)}) {
            ItemItemType item;
            item.Class = ItemClassWeapon;
            item.WeaponClass = weaponClass;
            GroundItemList.push_back(item);
        }
        Hero().Inventory = {{0, 1, true, 0}, {1, 1, true, 0}};
        Hero().Sword = 0;
        Hero().Bow = 0;
        Stand(0, ActionStand);
        SystemSettings.KEYWEAPONUSE = KeyE;
    }
};

TEST_F(WeaponKeyTest, OneDrawsTheSwordAndShowsItsItem) {
    LookAlong(Vector3(1, 0, 0));
    Press(KeyOne);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, 78);
    EXPECT_TRUE(Hero().WeaponDrawn);
    EXPECT_EQ(Hero().HeldWeaponClass, 0);
    EXPECT_EQ(Events->Count(OwnerItem, ItemEventShow), 1);
    EXPECT_EQ(Events->Raised().back().TypeRow, 0);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventWeaponGet), 0);  // the shortcut raises none
    EXPECT_EQ(PlayerPose.AnimationTime, 0);
    ExpectNear(CameraDirection(), Vector3(1, 0, 0));  // the frame ended at once: nothing turned
}

// A fallen player draws no sword, but the press is taken as any press of the key is.
TEST_F(WeaponKeyTest, ADeadPlayerDrawsNoSwordAndTheKeyIsTaken) {
    Hero().Health = 0;
    Press(KeyOne);
    Frames(1);
    EXPECT_FALSE(Hero().WeaponDrawn);
    EXPECT_EQ(Events->Count(OwnerItem, ItemEventShow), 0);
    EXPECT_FALSE(KeyDownTable[KeyOne]);
}

TEST_F(WeaponKeyTest, WithoutASwordTheKeyIsTakenAndTheFrameGoesOn) {
    Hero().Sword = -1;
    PlayerMove.Running = false;
    Press(KeyOne);
    Press(KeyUp);
    Frames(1);
    EXPECT_FALSE(KeyDownTable[KeyOne]);
    EXPECT_EQ(PlayerPose.Action, ActionWalkF);
}

TEST_F(WeaponKeyTest, TheUseKeyDrawsTheRangedWeaponAndPutsAwayWhatIsDrawn) {
    Press(KeyE);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, 81 + 2);
    EXPECT_TRUE(Hero().WeaponDrawn);
    EXPECT_EQ(Hero().HeldWeaponClass, 5);
    EXPECT_FALSE(KeyDownTable[KeyE]);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventWeaponGet), 1);
    EXPECT_EQ(Events->Count(OwnerItem, ItemEventShow), 1);
    Press(KeyE);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, 88 + 5);
    EXPECT_FALSE(Hero().WeaponDrawn);
    EXPECT_EQ(Hero().HeldWeaponClass, 5);  // the class is kept
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventWeaponPut), 1);
    EXPECT_EQ(Events->Count(OwnerItem, ItemEventHide), 1);
    // With the inventory open the use key is the panel's.
    PlayerPanels.InventoryShown = true;
    Press(KeyE);
    Frames(1);
    EXPECT_FALSE(Hero().WeaponDrawn);
}

// The use key draws and puts away: held while the keyboard repeats it, it does one of them
// once a press, not the one and then the other on each repeat.
TEST_F(WeaponKeyTest, TheUseKeyHeldDrawsOrPutsAwayOnceAPress) {
    SetKeyPressHandler([](int32_t) {});  // no script to raise the key event into
    const struct {
        const char* What;
        std::vector<const char*> Frames;
        bool Drawn;
    } cases[] = {
        {"one press held while it repeats", {"d", "r", "r", "rr", "r", "u"}, true},
        {"a quick tap", {"du", ""}, true},
        {"two presses, each held while it repeats", {"d", "r", "r", "u", "d", "r", "rr", "u"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Stand(0, ActionStand);
        Hero().WeaponDrawn = false;
        PlayKeyFrames(KeyE, c.Frames);
        EXPECT_EQ(Hero().WeaponDrawn, c.Drawn);
    }
    SetKeyPressHandler(nullptr);
    ResetInput();
}

// The weapon keys act only when they may: the shortcut '1' needs its setting and no line
// out; the use key draws nothing on a ladder or in death; Backspace puts nothing away for a
// dead player, one out of control or one in a jump.
TEST_F(WeaponKeyTest, TheWeaponKeysActOnlyWhenTheyMay) {
    enum SetupId { Plain, ShortcutOff, LineOut, Dead, OutOfControl };
    const struct {
        const char* What;
        int32_t Key;
        bool DrawnBefore;
        uint8_t Action;
        SetupId Setup;
        bool DrawnAfter;
    } cases[] = {
        {"'1' draws the sword", KeyOne, false, ActionStand, Plain, true},
        {"'1' without the shortcut setting", KeyOne, false, ActionStand, ShortcutOff, false},
        {"'1' with the line out", KeyOne, false, ActionStand, LineOut, false},
        {"the use key on a ladder", KeyE, false, ActionLadderUp, Plain, false},
        {"the use key in death", KeyE, false, ActionDead, Plain, false},
        {"Backspace puts the sword away", KeyBackspace, true, 98, Plain, false},
        {"Backspace for a dead player", KeyBackspace, true, 98, Dead, true},
        {"Backspace out of control", KeyBackspace, true, 98, OutOfControl, true},
        {"Backspace in a jump", KeyBackspace, true, ActionJump, Plain, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Stand(0, c.Action);
        Hero().FlightVelocity = Vector3(0, c.Action == ActionJump ? 4.0f : 0.0f, 0);  // still rising
        Hero().WeaponDrawn = c.DrawnBefore;
        Hero().HeldWeaponClass = 0;
        Hero().Health = c.Setup == Dead ? 0 : 100;
        Hero().InterfaceShown = c.Setup == OutOfControl ? 0 : 1;
        SystemSettings.WEAPONSHORTCUT = c.Setup != ShortcutOff;
        PlayerFishing.Active = c.Setup == LineOut;
        PlayerFishing.State = 2;
        PlayerFishing.Bait.Position = Vector3(0, -1, 20);
        Press(c.Key);
        Frames(1);
        EXPECT_EQ(Hero().WeaponDrawn, c.DrawnAfter);
    }
    PlayerFishing.Active = false;
    Hero().InterfaceShown = 1;
    SystemSettings.WEAPONSHORTCUT = true;
}

TEST_F(WeaponKeyTest, BackspacePutsAwayOnlyForAControlledFreePlayer) {
    Hero().WeaponDrawn = true;
    Hero().HeldWeaponClass = 0;
    PlayerPose.Action = 98;
    Hero().Attached = 3;
    Press(KeyBackspace);
    Frames(1);
    EXPECT_TRUE(Hero().WeaponDrawn);
    Hero().Attached = 0;
    Hero().LinkParent = -1;
    Frames(1);
    EXPECT_FALSE(Hero().WeaponDrawn);
    EXPECT_EQ(PlayerPose.Action, 88);
}

// ---- Fishing ----------------------------------------------------------------------------------------

class FishingTest : public PlayerInputTest {
  protected:
    void SetUp() override {
        PlayerInputTest::SetUp();
        // Dry land up to z = 8, then a lake bed at -5 under the water at -1.
        ShapeGround([](float z) { return z > 8 ? -5.0f : 0.0f; });
        PlayerFishing.RodEquipped = true;
        PlayerPose.Position = Vector3(0, 0, 0);
        ItemItemType fish;
        fish.Description = "Karp";
        GroundItemList.push_back(fish);
        AnimalItemType carp;
        carp.Kind = AnimalKindFish;
        carp.CatchItem = 0;
        GroundAnimalList.push_back(carp);
        MapAnimalList.emplace_back();
        MapAnimalList[0].Animal = 0;
        MapAnimalList[0].Visible = MapAnimalList[0].Enabled = MapAnimalList[0].Controlled = 1;
    }
};

Vector3Type CameraEye() { return Camera.GetCameraPosition(); }

// The cast leaves 1.5 above the feet, forward and upward (0.707), ten times as fast as its
// velocity, falling as it flies.
TEST_F(FishingTest, TheCastLeavesAboveTheHeadForwardAndUpward) {
    PlayerFishing.ReelSoundLevel = 6;  // a reel level left from the last catch
    Click(CursorHomeX, CursorHomeY);
    Frames(1);
    ASSERT_EQ(PlayerFishing.State, 1);
    ExpectNear(PlayerFishing.Bait.Position, Vector3(0, 1.5f, 0));
    ExpectNear(PlayerFishing.BaitVelocity, Vector3(0, 0.707f, 1));
    EXPECT_EQ(PlayerFishing.ReelSoundLevel, 0);
    Frames(1);
    ExpectNear(PlayerFishing.Bait.Position, Vector3(0, 1.5f + 0.707f / 3, 1.0f / 3), 1e-4f);
    EXPECT_NEAR(PlayerFishing.BaitVelocity.y, 0.707f - 1.0f / 30, 1e-5f);
}

TEST_F(FishingTest, ACastSplashesHooksAndLandsACatch) {
    MapAnimalList[0].Pose.Action = 0;  // the fish stands: the splash sets it swimming
    Hero().Inventory = {{0, 1, false, 0}};  // a carp caught before
    Click(CursorHomeX, CursorHomeY);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionUseFishingRod);
    ASSERT_TRUE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 1);
    EXPECT_EQ(PlayerFishing.ReelSoundLevel, 0);
    // The bait flies forward and falls into the lake, the camera riding on it.
    for (int i = 0; i < 120 && PlayerFishing.State == 1; ++i) {
        Frames(1);
        if (PlayerFishing.State == 1) ExpectNear(CameraEye(), PlayerFishing.Bait.Position);
    }
    ASSERT_EQ(PlayerFishing.State, 2);
    EXPECT_TRUE(PlayerFishing.Active);
    EXPECT_GT(PlayerFishing.Bait.Position.z, 8);
    EXPECT_EQ(Sounds->Count(FXBank, TestWaterHit), 1);
    ExpectNear(PlayerFishing.Bait.Direction, Vector3(0, -1, 0));
    ExpectNear(PlayerFishing.BaitVelocity, Vector3(0, 0, 0));  // the splash stops it
    EXPECT_EQ(MapAnimalList[0].Pose.Action, 4);
    // Under water the bait sinks and the camera follows it below the surface.
    const Vector3Type splash = PlayerFishing.Bait.Position;
    Frames(10);
    EXPECT_LT(PlayerFishing.Bait.Position.y, splash.y);
    EXPECT_LE(CameraEye().y, WaterLevel - 0.1f + 1e-4f);
    // A fish takes it; reeled within reach, it is landed.
    PlayerFishing.State = 3;
    PlayerFishing.HookedAnimal = 0;
    PlayerFishing.ReelSpeed = 0.5f;
    PlayerPose.Position = VectorAdd(PlayerFishing.Bait.Position, Vector3(0, 0, -2));
    PlayerPose.Forward = Vector3(1, 0, 0);
    MapAnimalList[0].Pose.Action = 0;
    KeyDownTable[KeyMouseLeft] = true;  // still reeling as it comes in
    Frames(1);
    EXPECT_FALSE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 0);
    EXPECT_EQ(PlayerFishing.ReelSpeed, 0);
    ExpectNear(PlayerPose.Forward, Vector3(0, 0, 1));  // turned to the line
    EXPECT_EQ(MapAnimalList[0].Pose.Action, 4) << "the fish are reset";
    ASSERT_EQ(Hero().Inventory.size(), 1u);
    EXPECT_EQ(Hero().Inventory[0].Item, 0);
    EXPECT_EQ(Hero().Inventory[0].Count, 2);
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Przedmiot: Karp + 1");
    EXPECT_EQ(MessageList[MessageLineCount - 1].Colour, 4);
    EXPECT_EQ(MapAnimalList[0].Visible, 0);
    EXPECT_EQ(MapAnimalList[0].Enabled, 0);
    EXPECT_EQ(MapAnimalList[0].Controlled, 0);
}

// Where the camera stands while the line is out. In flight it rides on the bait, looking the
// way the player faces, whatever it looked at before. In the water it stands 1.5 behind the
// bait along its own view (after the mouse turned it), no higher than 0.1 under the surface
// and no lower than 0.2 over the bed; over the shallows by the bank, where both cannot hold,
// it keeps under the surface. When the line comes in it looks the way the player faces again
// from where it stood. Under the water the loop of the water's sound plays. The lake's bed
// falls from the bank (0 at z = 8) to -5 at z = 16.
TEST_F(FishingTest, TheCameraRidesTheBaitThenFollowsItUnderTheWater) {
    const float r = std::sqrt(0.5f), behind = 1.5f * r;  // a view 45 degrees up or down
    const struct {
        const char* What;
        uint8_t State;
        Vector3Type Bait, Player, Look;
        int32_t CursorRight;         // pixels right of the centre
        Vector3Type Eye, Direction;  // Eye x NaN: 1.5 behind the bait along the view after the frame
    } cases[] = {
        {"in flight: on the bait, along the player's facing", 1, {0, 1.5f, 0}, {0, 0, 0}, {1, 0, 0}, 0,
         {0, 1.5f + 0.707f / 3, 1.0f / 3}, {0, 0, 1}},
        {"in the water: behind the bait along the view", 2, {0, -3, 20}, {0, 0, 0}, {0, 0, 1}, 0,
         {0, -3.001f, 18.5f}, {0, 0, 1}},
        {"looking down: kept under the surface", 2, {0, -1.5f, 20}, {0, 0, 0}, {0, -r, r}, 0,
         {0, -1.1f, 20 - behind}, {0, -r, r}},
        {"looking up: kept over the bed", 2, {0, -4.5f, 20}, {0, 0, 0}, {0, r, r}, 0,
         {0, -4.8f, 20 - behind}, {0, r, r}},
        {"behind the bait over the bank: kept under the surface", 2, {0, -2, 11}, {0, 0, 0}, {0, 0, 1}, 0,
         {0, -1.1f, 9.5f}, {0, 0, 1}},
        {"a fish on the line: the same", 3, {0, -3, 20}, {0, 0, 0}, {0, 0, 1}, 0, {0, -3, 18.5f}, {0, 0, 1}},
        {"the mouse turns the view before the camera is placed", 2, {0, -3, 20}, {0, 0, 0}, {0, 0, 1}, 60,
         {NAN, 0, 0}, {NAN, 0, 0}},
        {"the line in: along the player's facing from where it stood", 2, {0, -2, 20}, {0, 0, 18}, {1, 0, 0},
         0, {-1.5f, -2.001f, 20}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        PlayerPose.Position = c.Player;
        PlayerPose.Forward = Vector3(0, 0, 1);
        PlayerFishing.Active = true;
        PlayerFishing.State = c.State;
        PlayerFishing.HookedAnimal = c.State == 3 ? 0 : -1;
        PlayerFishing.Bait.Position = c.Bait;
        PlayerFishing.BaitVelocity = c.State == 1 ? Vector3(0, 0.707f, 1) : Vector3(0, 0, 0);
        PlayerFishing.ReelSpeed = 0;
        LookAlong(c.Look);
        MouseX = CursorHomeX + c.CursorRight;
        Frames(1);
        if (std::isnan(c.Eye.x)) {
            EXPECT_GT(CameraDirection().x, 0.05f) << "turned toward the cursor";
            const Vector3Type back = VectorScale(CameraDirection(), 1.5f);
            ExpectNear(CameraEye(), VectorSubtract(PlayerFishing.Bait.Position, back), 1e-4f);
        } else {
            ExpectNear(CameraEye(), c.Eye, 2e-3f);
            ExpectNear(CameraDirection(), c.Direction, 1e-4f);
        }
        EXPECT_EQ(PlayerFishing.Active, c.Player.z == 0);
        EXPECT_EQ(UnderwaterSoundPlaying, c.State != 1);
    }
    PlayerFishing.Active = false;
}

// In the water the bait drifts to rest, sinks at most a unit a second, keeps between the
// bed and the surface, and the reel pulls it toward the player (and up); the reel winds up
// while the button is held and stops when it is let go; near the player, or on a right
// click, the line comes in.
TEST_F(FishingTest, TheBaitInTheWaterDriftsSinksAndIsReeledIn) {
    const float dt = 1.0f / 30;
    const Vector3Type bait = Vector3(0, -3, 20);
    const Vector3Type pull = VectorNormalize(
        VectorAdd(VectorNormalize(VectorSubtract(Vector3(0, 1, 0), bait)), Vector3(0, 0.5f, 0)));
    const float none = NAN;
    const struct {
        const char* What;
        Vector3Type Bait, Velocity;
        float Reel;
        bool Held;
        Vector3Type Player;
        int32_t Button;
        Vector3Type Expected;  // the velocity after the frame; x NaN: not looked at
        float BaitY, ReelAfter;  // NaN: not looked at
        bool Active;
    } cases[] = {
        {"drifting slows", bait, {3, 0, 0}, 0, false, {0, 0, 0}, 0, {3 - 3 * dt, -dt, 0}, none, 0, true},
        {"sinking at most a unit a second", bait, {0, -0.99f, 0}, 0, false, {0, 0, 0}, 0, {0, -1, 0}, none, 0, true},
        {"reeled at full: pulled toward the player and up", bait, {0, 0, 0}, 1, true, {0, 0, 0}, 0, pull, none, 1, true},
        {"the reel winds up while held", bait, {0, 0, 0}, 0.5f, true, {0, 0, 0}, 0, {none, 0, 0}, none, 0.5f + dt, true},
        {"let go, the reel stops", bait, {0, 0, 0}, 0.5f, false, {0, 0, 0}, 0, {none, 0, 0}, none, 0, true},
        {"kept under the surface", {0, -1.03f, 20}, {0, 1, 0}, 0, false, {0, 0, 0}, 0, {none, 0, 0}, -1.02f, 0, true},
        {"kept above the bed", {0, -4.97f, 20}, {0, -1, 0}, 0, false, {0, 0, 0}, 0, {none, 0, 0}, -4.98f, 0, true},
        {"within 3 of the player the line comes in", {0, -2, 20}, {0, 0, 0}, 0, false, {0, 0, 18}, 0, {none, 0, 0}, none, none, false},
        {"a right click takes the line in", bait, {0, 0, 0}, 0, false, {0, 0, 0}, 2, {none, 0, 0}, none, none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        PlayerPose.Position = c.Player;
        PlayerFishing.Active = true;
        PlayerFishing.State = 2;
        PlayerFishing.Bait.Position = c.Bait;
        PlayerFishing.BaitVelocity = c.Velocity;
        PlayerFishing.ReelSpeed = c.Reel;
        KeyDownTable[KeyMouseLeft] = c.Held;
        MouseButton = c.Button;
        Frames(1);
        EXPECT_EQ(PlayerFishing.Active, c.Active);
        if (!std::isnan(c.Expected.x)) ExpectNear(PlayerFishing.BaitVelocity, c.Expected, 1e-5f);
        if (!std::isnan(c.BaitY)) {
            EXPECT_NEAR(PlayerFishing.Bait.Position.y, c.BaitY, 1e-5f);
        }
        if (!std::isnan(c.ReelAfter)) {
            EXPECT_NEAR(PlayerFishing.ReelSpeed, c.ReelAfter, 1e-5f);
        }
    }
    MouseButton = 0;
}

// With the line out, in the object camera modes the mouse turns the player by its offset over
// the screen's width, and the cursor goes home.
TEST_F(FishingTest, TheMouseTurnsThePlayerWhileTheLineIsOut) {
    CameraPositionMode = 3;
    PlayerFishing.Active = true;
    PlayerFishing.State = 2;
    PlayerFishing.Bait.Position = Vector3(0, -3, 20);
    PlayerPose.Forward = Vector3(0, 0, 1);
    MouseX = CursorHomeX + ScreenWidth / 10;
    Frames(1);
    ExpectNear(PlayerPose.Forward, VectorRotateAxis(Vector3(0, 0, 1), Vector3(0, 1, 0), 0.1f), 1e-4f);
    EXPECT_EQ(MouseX, CursorHomeX);
    CameraPositionMode = 0;
}

// A fish on the line turns the player toward it along the ground, whatever its depth; a fish
// straight below or above him leaves no way along the ground, and he faces +z, as a
// direction of no length does. The line stays out (the fish is more than 3 away).
TEST_F(FishingTest, AHookedFishTurnsThePlayerTowardItAlongTheGround) {
    const struct {
        const char* What;
        Vector3Type Player, Bait, Forward;
    } cases[] = {
        {"to his left", {0, 0, 20}, {-4, -3, 20}, {-1, 0, 0}},
        {"ahead and to the side, deep down", {0, 0, 20}, {3, -4.5f, 24}, {0.6f, 0, 0.8f}},
        {"straight below", {0, 0, 20}, {0, -4, 20}, {0, 0, 1}},
        {"straight above", {0, -4.9f, 20}, {0, -1.5f, 20}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        PlayerPose.Position = c.Player;
        PlayerPose.Forward = Vector3(1, 0, 0);
        PlayerFishing.Active = true;
        PlayerFishing.State = 3;
        PlayerFishing.HookedAnimal = 0;
        PlayerFishing.Bait.Position = c.Bait;
        PlayerFishing.ReelSpeed = 0;
        Frames(1);
        ExpectNear(PlayerPose.Forward, c.Forward, 1e-5f);
        EXPECT_TRUE(PlayerFishing.Active);
    }
    PlayerFishing.Active = false;
}

TEST_F(FishingTest, ARightClickCancelsWithoutACatch) {
    PlayerFishing.Active = true;
    PlayerFishing.State = 3;
    PlayerFishing.HookedAnimal = 0;
    PlayerFishing.Bait.Position = Vector3(0, -3, 20);
    MouseButton = 2;
    Frames(1);
    EXPECT_FALSE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 0);
    EXPECT_TRUE(Hero().Inventory.empty());
    EXPECT_EQ(MapAnimalList[0].Visible, 1);
}

TEST_F(FishingTest, ACastOntoDryGroundEnds) {
    LookAlong(Vector3(0, 0, -1));  // away from the lake
    Frames(1);
    Click(CursorHomeX, CursorHomeY);
    Frames(1);
    ASSERT_TRUE(PlayerFishing.Active);
    for (int i = 0; i < 120 && PlayerFishing.Active; ++i) Frames(1);
    EXPECT_FALSE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 1);  // kept until the next cast
}

TEST_F(FishingTest, ALineOutWithNoStateCountsAsNone) {
    PlayerFishing.Active = true;
    PlayerFishing.State = 0;
    PlayerMove.Running = false;
    Press(KeyUp);
    Frames(1);
    EXPECT_FALSE(PlayerFishing.Active);
    EXPECT_EQ(PlayerPose.Action, ActionWalkF);
}

}  // namespace

namespace {

// With the fire button up the heavy rifle's own model winds down (its spin sound stopped,
// the wind-down's looping) and then rests on its idle animation.
TEST_F(PlayerInputTest, TheHeavyRifleWindsDownWhileTheButtonIsUp) {
    ModelFileType gun;
    gun.Parts = {RootRecord(), PartRecord("Barrel", "")};
    gun.Animations = {{"FireIn", 10, 1, {{"Barrel", 1, {Key(0, {0, 0, 0}), Key(10, {0, 0, 0})}}}},
                      {"FireOut", 6, 1, {{"Barrel", 1, {Key(0, {0, 0, 0}), Key(6, {0, 0, 0})}}}}};
    WriteModel("gun.fmx", gun);
    CharacterBowItemType bow;
    bow.Kind = 3;  // a heavy rifle: class 6
    bow.MeshRows = {Mesh.LoadMeshFile(ModelPath("gun.fmx"), TextFileSeed, false)};
    bow.FireInAnimation = Mesh.FindAnimation(bow.MeshRows[0], "FireIn");
    bow.FireOutAnimation = Mesh.FindAnimation(bow.MeshRows[0], "FireOut");
    ASSERT_GE(bow.FireOutAnimation, 0);
    CharacterBowList.push_back(bow);
    Hero().Bow = 0;
    Hero().WeaponDrawn = true;
    Hero().HeldWeaponClass = WeaponClassHeavyRifle;
    Hero().WeaponSound2 = 21;  // spin-down
    Hero().WeaponSound3 = 22;  // spin
    Hero().BowAnimation = 99;  // spinning
    Stand(0, 104);
    Frames(1);
    EXPECT_EQ(Hero().BowAnimation, bow.FireOutAnimation);
    EXPECT_EQ(Sounds->Count(FXBank, 21), 1);
    const std::vector<SoundCallType> stops = Sounds->Calls(SoundCallKind::StopBank);
    EXPECT_EQ(std::count_if(stops.begin(), stops.end(), [](const SoundCallType& s) { return s.Sound == 22; }), 1)
        << "the spin stops";
    ASSERT_FALSE(Sounds->Played().empty());
    EXPECT_TRUE(Sounds->Played().back().Loop);
    EXPECT_NEAR(Hero().BowAnimationTime, 1, 1e-4f);
    Frames(5);  // the wind-down is 6 long: it ends, and the gun rests
    EXPECT_EQ(Hero().BowAnimation, bow.FireInAnimation);
    EXPECT_EQ(Hero().BowAnimationTime, 0);
    Frames(1);  // at rest nothing more happens
    EXPECT_EQ(Sounds->Count(FXBank, 21), 1);
}

// A legs entry without levels of detail has no level to read: the rig animates all the same.
TEST_F(PlayerInputTest, ALegsEntryWithoutLevelsStillAnimates) {
    CharacterMeshLegsList[0].LodDistances.clear();
    CharacterMeshLegsList[0].Precomputed.clear();
    WalkUpFromAStand(10);
    EXPECT_EQ(PlayerPose.Action, ActionWalkF);
    EXPECT_GT(PlayerPose.Position.z, 0.3f);
}

TEST_F(FishingTest, AHookedFishThatIsGoneLandsNothing) {
    PlayerFishing.Active = true;
    PlayerFishing.State = 3;
    PlayerFishing.HookedAnimal = 5;  // no such animal: a load or a handler removed it
    PlayerFishing.Bait.Position = Vector3(0, -1, 2);
    Frames(1);
    EXPECT_FALSE(PlayerFishing.Active);
    EXPECT_TRUE(Hero().Inventory.empty());
}

}  // namespace
