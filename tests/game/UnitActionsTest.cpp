// The action families and the movers' shared turn.
#include <gtest/gtest.h>

#include <cmath>

#include "base/UnitActions.h"
#include "game/UnitMotion.h"
#include "graphics/UnitModel.h"
#include "tests/support/MathTestSupport.h"

namespace {

TEST(ActionFamilies, EachFamilyNamesItsCodesInTheActionTable) {
    for (int32_t f = 0; f < ActionFamilyCount; ++f) {
        const ActionFamilyType& family = ActionFamilies[f];
        SCOPED_TRACE(family.Name);
        const int32_t named = family.Unarmed >= 0 ? family.Unarmed : family.Armed;
        EXPECT_EQ(AnimationNames[size_t(named)][0], family.Name);
        // The armed codes run over the ten weapon classes, the sniper's last.
        EXPECT_NE(AnimationNames[size_t(family.Armed + WeaponClassCount - 1)][0].find("Sniper"), std::string::npos);
    }
}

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
        EXPECT_EQ(int(FamilyAction(c.Family, c.Drawn, c.Class)), int(c.Code));
    }
}

TEST(ActionFamilies, MembershipAndWeaponClassOfACode) {
    EXPECT_TRUE(IsFamilyAction(4, FamilyWalkF));
    EXPECT_TRUE(IsFamilyAction(157, FamilyWalkF));
    EXPECT_FALSE(IsFamilyAction(158, FamilyWalkF));
    EXPECT_EQ(FamilyWeaponClass(157, FamilyWalkF), 9);
    EXPECT_EQ(FamilyWeaponClass(4, FamilyWalkF), -1);
    EXPECT_EQ(FamilyWeaponClass(78, FamilyDraw), 0);
    EXPECT_FALSE(IsFamilyAction(-1, FamilyDraw));  // no unarmed code to match
    EXPECT_TRUE(IsWalkAction(187));
    EXPECT_FALSE(IsWalkAction(188));
    EXPECT_TRUE(IsRunAction(188));
    EXPECT_TRUE(IsRunAction(11));
    EXPECT_FALSE(IsRunAction(228));
}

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

TEST(Motion, PartClassesOfTheQueries) {
    EXPECT_EQ(ClipSlotOnFootSurface, 1);
    EXPECT_EQ(ClipSlotRifleTrace, 2);
    EXPECT_EQ(ClipSlotHeavyRifleTrace, 4);
    EXPECT_EQ(ClipSlotVehicleSurface, 4);
}

}  // namespace
