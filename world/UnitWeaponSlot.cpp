#include "world/UnitWeaponSlot.h"

namespace {

// One row per kind that moves between carry place and hand. Actions are given as ranges:
// the drawing and putting-away actions of the kind, and the first of four blocks of ten
// action codes (attacks) during which the weapon is always in the hand.
struct WeaponSlotRule {
    int32_t DrawFirst, DrawLast;  // drawing: hand once t >= 10
    int32_t AwayFirst, AwayLast;  // putting away: carry once t > 10
    int32_t HandFirst, HandLast;  // plus 0, 10, 20, 30: always in hand
    int32_t Hand, Carry;
};

constexpr WeaponSlotRule SwordShort{78, 78, 88, 88, 98, 98, SwordHandSlot, SwordCarrySlotShort};
constexpr WeaponSlotRule SwordLong{79, 80, 89, 90, 99, 100, SwordHandSlot, SwordCarrySlotLong};
constexpr WeaponSlotRule BowBow{81, 81, 91, 91, 101, 101, BowHandSlotBow, BowCarrySlotBow};
constexpr WeaponSlotRule BowCrossbow{82, 82, 92, 92, 102, 102, BowHandSlotCrossbow, BowCarrySlotCrossbow};
constexpr WeaponSlotRule BowGun{83, 87, 93, 97, 103, 107, BowHandSlotGun, BowCarrySlotGun};

constexpr int32_t SwimFirst = 14, SwimLast = 18;
constexpr float MoveTime = 10;  // animation time at which a drawn or stowed weapon changes place

bool InRange(int32_t a, int32_t first, int32_t last) { return a >= first && a <= last; }

int32_t ApplyRule(const WeaponSlotRule& r, int32_t a, float t, bool inHand) {
    if (InRange(a, SwimFirst, SwimLast)) return r.Carry;
    if (InRange(a, r.DrawFirst, r.DrawLast)) return t >= MoveTime ? r.Hand : r.Carry;
    if (InRange(a, r.AwayFirst, r.AwayLast)) return t > MoveTime ? r.Carry : r.Hand;
    for (int32_t block = 0; block < 4; ++block)
        if (InRange(a, r.HandFirst + 10 * block, r.HandLast + 10 * block)) return r.Hand;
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
