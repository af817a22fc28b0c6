// The action families and the movers' shared turn.
#include <gtest/gtest.h>

#include <cmath>

#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "game/UnitMotion.h"
#include "graphics/UnitModel.h"
#include "tests/support/MathTestSupport.h"

namespace {

// A family's armed codes sit in one unbroken run, so the last class is at Armed + WeaponClassCount
// - 1. For FamilyWalkF that is 148 + 9 = 157.
TEST(ActionFamilies, EachFamilyNamesItsCodesInTheActionTable) {
    for (int32_t f = 0; f < ActionFamilyCount; ++f) {
        const ActionFamilyType& family = ActionFamilies[f];
        SCOPED_TRACE(family.Name);
        // A family with no unarmed code holds a negative Unarmed, which can't index the name
        // table, so its first armed code is checked for the name instead.
        const int32_t named = family.Unarmed >= 0 ? family.Unarmed : family.Armed;
        EXPECT_EQ(AnimationNames[size_t(named)][0], family.Name);
        // The armed codes run over the ten weapon classes, the sniper's last.
        EXPECT_NE(AnimationNames[size_t(family.Armed + WeaponClassCount - 1)][0].find("Sniper"), std::string::npos);
    }
}

// A drawn weapon adds its class to the family's first armed code: FamilyStand with class 3 gives
// 98 + 3 = 101. Undrawn, the class is ignored and the unarmed code comes back.
TEST(ActionFamilies, TheClassCodeOfAFamily) {
    const struct {
        ActionFamilyId Family;
        bool Drawn;
        uint8_t Class;
        uint8_t Code;
    } cases[] = {
        {FamilyStand, false, 3, 0},    {FamilyStand, true, 3, 101},  {FamilyWalkF, true, 0, 148},
        {FamilyRunR, true, 9, 227},    {FamilyJump, false, 5, 19},   {FamilyJump, true, 5, 25},
        {FamilyJumpLand, true, 1, 32}, {FamilyBlowDeadLand, true, 9, 73},
        {FamilyDraw, false, 4, 82},    // armed-only families take their class regardless
        {FamilyWalkF, true, 10, 4},    // a class past the table stands unarmed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ActionFamilies[c.Family].Name << " " << int(c.Class));
        // Both codes are widened to int because gtest would print a uint8_t as a character.
        EXPECT_EQ(int(FamilyAction(c.Family, c.Drawn, c.Class)), int(c.Code));
    }
}

// The checks sit on the edges of the ranges: 157 is the last armed code of FamilyWalkF and 158 the
// first past it.
TEST(ActionFamilies, MembershipAndWeaponClassOfACode) {
    EXPECT_TRUE(IsFamilyAction(4, FamilyWalkF));
    EXPECT_TRUE(IsFamilyAction(157, FamilyWalkF));
    EXPECT_FALSE(IsFamilyAction(158, FamilyWalkF));
    // The class is the offset from the first armed code, 157 - 148 = 9. An unarmed code gives -1,
    // which keeps it apart from class 0.
    EXPECT_EQ(FamilyWeaponClass(157, FamilyWalkF), 9);
    EXPECT_EQ(FamilyWeaponClass(4, FamilyWalkF), -1);
    EXPECT_EQ(FamilyWeaponClass(78, FamilyDraw), 0);
    EXPECT_FALSE(IsFamilyAction(-1, FamilyDraw));  // no unarmed code to match
    // Walk and run codes meet between 187 and 188, and the armed runs end at 227 (class 9 of
    // FamilyRunR), so 228 belongs to neither side of that border.
    EXPECT_TRUE(IsWalkAction(187));
    EXPECT_FALSE(IsWalkAction(188));
    EXPECT_TRUE(IsRunAction(188));
    EXPECT_TRUE(IsRunAction(11));
    EXPECT_FALSE(IsRunAction(228));
}

// Angles are in radians. A target square to the right turns the facing by 1, not by a quarter
// circle, even when the limit of 2 would allow more.
TEST(Motion, TurningTowardADirectionIsLimitedPerFrame) {
    const struct {
        const char* What;
        Vector3Type Forward, Toward;
        float Limit;
        Vector3Type Expected;
    } cases[] = {
        {"a right turn within the limit", {0, 0, 1}, {1, 0, 0}, 2, {std::sin(1.0f), 0, std::cos(1.0f)}},
        {"a right turn clamped", {0, 0, 1}, {1, 0, 0}, 0.1f, {std::sin(0.1f), 0, std::cos(0.1f)}},
        {"a left turn", {0, 0, 1}, {-1, 0, 0}, 0.1f, {-std::sin(0.1f), 0, std::cos(0.1f)}},
        {"already facing", {0, 0, 1}, {0, 0, 1}, 0.1f, {0, 0, 1}},
        {"straight behind: no side, no turn", {0, 0, 1}, {0, 0, -1}, 0.1f, {0, 0, 1}},
        {"a negative limit turns nothing", {0, 0, 1}, {1, 0, 0}, -1, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ExpectNear(TurnToward(c.Forward, c.Toward, c.Limit), c.Expected, 1e-5f);
    }
}

// A walker stepping off an edge keeps half the jump speed along its walk (back, left or right
// by its walking action), the level part scaled by its forward jump factor, never upward.
TEST(Motion, AWalkerSteppingOffAnEdgeKeepsHalfTheJumpSpeedAlongItsWalk) {
    // Taken from the settings, so the expected speeds follow a changed JUMPSPEED.
    const float h = 0.5f * SystemSettings.JUMPSPEED;
    const struct {
        const char* What;
        uint8_t Action;
        Vector3Type Expected;  // in units of h, before the forward factor 2
    } cases[] = {
        {"walking forward", ActionWalkF, {0, 0, 1}},   {"running forward", ActionRunF, {0, 0, 1}},
        {"walking back", ActionWalkB, {0, 0, -1}},     {"running back", ActionRunB, {0, 0, -1}},
        {"walking left", ActionWalkL, {-1, 0, 0}},     {"running right", ActionRunR, {1, 0, 0}},
        {"walking forward with a bow", 151, {0, 0, 1}}, {"standing", ActionStand, {0, 0, 0}},
    };
    CharacterItemType c;
    // The two factors differ so that using the wrong one shows: each expected velocity is scaled
    // by 2, backward and sideways walks included.
    c.JumpFactor[0] = 2;
    c.JumpFactor[1] = 3;
    PoseStateType pose;
    pose.Forward = Vector3(0, 0, 1);
    pose.Up = Vector3(0, 1, 0);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        // Code 151 is FamilyWalkF with class 3 (148 + 3), so armed walks must be recognised by
        // family and not only by the plain ActionWalkF.
        pose.Action = row.Action;
        ExpectNear(WalkOffVelocity(c, pose), VectorScale(row.Expected, 2 * h), 1e-5f);
    }
}

// A walker's footsteps sound as the object it stands on says, else as the fallback.
TEST(Motion, TheStepSoundIsTheSupportsOwnElseTheFallback) {
    // These lists are global, so they are copied here and put back at the end for the tests that
    // follow.
    const auto objects = MapObjectList;
    const auto types = GroundObjectList;
    GroundObjectList.assign(2, ObjectItemType{});
    GroundObjectList[0].SoundStep = 12;
    GroundObjectList[1].SoundStep = -1;
    MapObjectList.assign(2, MapObjectItemType{});
    MapObjectList[0].ObjectType = 0;
    MapObjectList[1].ObjectType = 1;
    const struct {
        const char* What;
        int32_t Support, Expected;
    } cases[] = {
        {"no support", -1, 7},
        {"a support with a step sound", 0, 12},
        {"a support whose type has none", 1, 7},
        {"a support row gone", 5, 7},
    };
    CharacterItemType c;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        // The support is a row of MapObjectList, whose ObjectType leads to the SoundStep: row 0
        // gives 12, row 1 gives -1 and so the fallback 7. Row 5 lies past the two rows and must
        // also fall back.
        c.StandObject = row.Support;
        EXPECT_EQ(StandingSound(c, 7), row.Expected);
    }
    // The checks above are EXPECTs, which let the test run on after a failure and reach this
    // restore.
    MapObjectList = objects;
    GroundObjectList = types;
}

// The slot numbers are pinned as values; the heavy rifle's trace and the vehicle surface query
// share slot 4.
TEST(Motion, PartClassesOfTheQueries) {
    EXPECT_EQ(ClipSlotOnFootSurface, 1);
    EXPECT_EQ(ClipSlotRifleTrace, 2);
    EXPECT_EQ(ClipSlotHeavyRifleTrace, 4);
    EXPECT_EQ(ClipSlotVehicleSurface, 4);
}

}  // namespace
