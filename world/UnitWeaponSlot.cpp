#include "world/UnitWeaponSlot.h"

#include "base/UnitActions.h"

namespace {

// One row per kind that moves between carry place and hand. Actions are given as ranges:
// the drawing and putting-away actions of the kind's weapon classes, and the first of four
// blocks of ten action codes (the stands with a weapon) during which the weapon is always
// in the hand.
struct WeaponSlotRule {
    int32_t DrawFirst, DrawLast;  // drawing: hand once t >= 10
    int32_t AwayFirst, AwayLast;  // putting away: carry once t > 10
    int32_t HandFirst, HandLast;  // plus 0, 10, 20, 30: always in hand
    int32_t Hand, Carry;
};

// The rule of the weapon classes first..last.
constexpr WeaponSlotRule Rule(int32_t first, int32_t last, int32_t hand, int32_t carry) {
    return {ActionGetWeapon + first,
            ActionGetWeapon + last,
            ActionPutWeapon + first,
            ActionPutWeapon + last,
            ActionStandWeapon + first,
            ActionStandWeapon + last,
            hand,
            carry};
}
constexpr WeaponSlotRule SwordShort =
    Rule(WeaponClassSwordShort, WeaponClassSwordShort, SwordHandSlot, SwordCarrySlotShort);
constexpr WeaponSlotRule SwordLong =
    Rule(WeaponClassSwordLongTwo, WeaponClassSwordLongOne, SwordHandSlot, SwordCarrySlotLong);
constexpr WeaponSlotRule BowBow = Rule(WeaponClassBow, WeaponClassBow, BowHandSlotBow, BowCarrySlotBow);
constexpr WeaponSlotRule BowCrossbow =
    Rule(WeaponClassCrossbow, WeaponClassCrossbow, BowHandSlotCrossbow, BowCarrySlotCrossbow);
constexpr WeaponSlotRule BowGun = Rule(WeaponClassRifle, WeaponClassSniper, BowHandSlotGun, BowCarrySlotGun);

constexpr int32_t SwimFirst = ActionSwim, SwimLast = ActionSwimDiveStand;
constexpr float MoveTime = 10;  // animation time at which a drawn or stowed weapon changes place

bool InRange(int32_t a, int32_t first, int32_t last) { return a >= first && a <= last; }

int32_t ApplyRule(const WeaponSlotRule& r, int32_t a, float t, bool inHand) {
    if (InRange(a, SwimFirst, SwimLast)) return r.Carry;
    if (InRange(a, r.DrawFirst, r.DrawLast)) return t >= MoveTime ? r.Hand : r.Carry;
    if (InRange(a, r.AwayFirst, r.AwayLast)) return t > MoveTime ? r.Carry : r.Hand;
    for (int32_t block = 0; block < 4; ++block)
        if (InRange(a, r.HandFirst + WeaponClassCount * block, r.HandLast + WeaponClassCount * block))
            return r.Hand;
    return inHand ? r.Hand : r.Carry;
}

}  // namespace

int32_t WeaponBoneSlot(WeaponType weapon, int32_t kind, int32_t action, float time, bool inHand) {
    if (weapon == WeaponType::Sword) {
        if (kind == 0) return ApplyRule(SwordShort, action, time, inHand);
        if (kind == 1 || kind == 2) return ApplyRule(SwordLong, action, time, inHand);
        return SwordCarrySlotShort;
    }
    if (kind == 0) return ApplyRule(BowBow, action, time, inHand);
    if (kind == 1) return ApplyRule(BowCrossbow, action, time, inHand);
    if (kind >= 2 && kind <= 6) return ApplyRule(BowGun, action, time, inHand);
    return BowCarrySlotBow;
}
