// Which bone slot of a character's rig carries its sword or bow at a moment of its
// animation: the carry place on the back or hip, or the hand. Drawing a weapon moves it
// to the hand once the draw animation reaches time 10; putting it away moves it back
// once the animation is past 10. The renderer hangs the weapon model there and the
// character points follow it, so both ask this one rule.
#pragma once

#include <cstdint>

enum class WeaponType : uint8_t { Sword, Bow };

// Bone slots used by weapons (the rig's slot numbers).
constexpr int32_t SwordCarrySlotShort = 23, SwordCarrySlotLong = 24;
constexpr int32_t BowCarrySlotBow = 25, BowCarrySlotCrossbow = 26, BowCarrySlotGun = 27;
constexpr int32_t SwordHandSlot = 33, BowHandSlotBow = 34, BowHandSlotCrossbow = 35, BowHandSlotGun = 36;
constexpr int32_t ShieldSlot = 32, FishingRodSlot = 33;

// The bone slot for a weapon of catalogue kind `kind` (the sword's hold style or the bow
// list's kind), given the pose's action code, its animation time and whether the
// character has its weapon in hand. Kinds without their own rule stay at their carry slot
// (swords 23, bows 25) whatever the action.
int32_t WeaponBoneSlot(WeaponType weapon, int32_t kind, int32_t action, float time, bool inHand);
