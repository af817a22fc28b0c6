// The weapon's bone slot: carry place or hand by kind, action, animation time and the
// in-hand flag, with the moves at time 10 (drawing reaches the hand at 10 exactly,
// putting away leaves it only after 10).
#include "world/UnitWeaponSlot.h"

#include <gtest/gtest.h>

namespace {

struct SlotCase {
    WeaponType Weapon;
    int32_t Kind, Action;
    float Time;
    bool InHand;
    int32_t Slot;
};

constexpr WeaponType S = WeaponType::Sword, B = WeaponType::Bow;

TEST(WeaponBoneSlotTest, SlotByKindActionTimeAndHand) {
    const SlotCase cases[] = {
        // Short sword: drawing 78, putting away 88, attacks 98..128.
        {S, 0, 78, 9.99f, false, 23},
        {S, 0, 78, 10, false, 33},
        {S, 0, 88, 10, true, 33},
        {S, 0, 88, 10.01f, true, 23},
        {S, 0, 98, 0, false, 33},
        {S, 0, 128, 0, false, 33},
        {S, 0, 99, 0, false, 23},  // a long sword's attack is not the short sword's
        {S, 0, 79, 50, false, 23},
        {S, 0, 14, 0, true, 23},  // swimming stows the weapon even in hand
        {S, 0, 18, 0, true, 23},
        {S, 0, 19, 0, true, 33},
        {S, 0, 13, 0, true, 33},
        {S, 0, 0, 0, true, 33},
        {S, 0, 0, 0, false, 23},
        // Long swords (hold styles 1 and 2) share their actions.
        {S, 1, 80, 10, false, 33},
        {S, 2, 79, 9, true, 24},
        {S, 2, 89, 10, false, 33},
        {S, 1, 90, 11, true, 24},
        {S, 1, 130, 0, false, 33},
        {S, 2, 109, 0, false, 33},
        {S, 1, 78, 20, false, 24},
        {S, 2, 16, 0, true, 24},
        {S, 1, 0, 0, true, 33},
        {S, 2, 0, 0, false, 24},
        // Other hold styles never leave the carry slot.
        {S, 3, 78, 20, true, 23},
        {S, -1, 98, 0, true, 23},
        // Bow, crossbow and guns.
        {B, 0, 81, 10, false, 34},
        {B, 0, 81, 9.5f, true, 25},
        {B, 0, 91, 10, false, 34},
        {B, 0, 91, 10.5f, true, 25},
        {B, 0, 131, 0, false, 34},
        {B, 0, 0, 0, true, 34},
        {B, 0, 0, 0, false, 25},
        {B, 1, 82, 10, false, 35},
        {B, 1, 92, 25, true, 26},
        {B, 1, 112, 0, false, 35},
        {B, 1, 15, 0, true, 26},
        {B, 1, 81, 20, false, 26},
        {B, 2, 83, 10, false, 36},
        {B, 6, 87, 9, true, 27},
        {B, 4, 93, 10, false, 36},
        {B, 3, 97, 11, true, 27},
        {B, 5, 137, 0, false, 36},
        {B, 2, 108, 0, false, 27},  // between the attack blocks
        {B, 6, 0, 0, true, 36},
        {B, 2, 17, 0, true, 27},
        // A bow kind 7 or more, or negative, hangs at 25 whatever the action.
        {B, 7, 83, 25, true, 25},
        {B, 7, 0, 25, true, 25},
        {B, 9, 101, 25, true, 25},
        {B, -2, 81, 25, true, 25},
    };
    for (const SlotCase& c : cases)
        EXPECT_EQ(WeaponBoneSlot(c.Weapon, c.Kind, c.Action, c.Time, c.InHand), c.Slot)
            << (c.Weapon == S ? "sword" : "bow") << " kind " << c.Kind << " action " << c.Action << " t "
            << c.Time << " in hand " << c.InHand;
}

}  // namespace
