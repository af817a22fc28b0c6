/*
 * Converts between action codes and pairs of family and weapon class by way of one table.
 * FamilyAction goes from family to code, FamilyWeaponClass from code back to class, and
 * IsFamilyAction builds on the latter. A family id past the table gives standing, -1 or false.
 */
#include "base/UnitActions.h"

// Rows are indexed by ActionFamilyId, so both must keep the same order.
const ActionFamilyType ActionFamilies[ActionFamilyCount] = {
    {"Stand", ActionStand, ActionStandWeapon},
    {"StandA", ActionStandA, ActionStandWeapon + WeaponClassCount},
    {"StandB", ActionStandB, ActionStandWeapon + 2 * WeaponClassCount},
    {"StandC", ActionStandC, ActionStandWeapon + 3 * WeaponClassCount},
    {"WalkF", ActionWalkF, ActionWalkWeapon},
    {"WalkB", ActionWalkB, ActionWalkWeapon + WeaponClassCount},
    {"WalkL", ActionWalkL, ActionWalkWeapon + 2 * WeaponClassCount},
    {"WalkR", ActionWalkR, ActionWalkWeapon + 3 * WeaponClassCount},
    {"RunF", ActionRunF, ActionRunWeapon},
    {"RunB", ActionRunB, ActionRunWeapon + WeaponClassCount},
    {"RunL", ActionRunL, ActionRunWeapon + 2 * WeaponClassCount},
    {"RunR", ActionRunR, ActionRunWeapon + 3 * WeaponClassCount},
    {"Jump", ActionJump, ActionJump + 1},
    {"JumpLand", ActionJumpLand, ActionJumpLand + 1},
    {"Blow", ActionBlow, ActionBlow + 1},
    {"BlowLand", ActionBlowLand, ActionBlowLand + 1},
    {"BlowDeadLand", ActionBlowDeadLand, ActionBlowDeadLand + 1},
    {"GetSwordShort", -1, ActionGetWeapon},
    {"PutSwordShort", -1, ActionPutWeapon},
    {"AttackSwordShort", -1, ActionAttackWeapon},
};

uint8_t FamilyAction(ActionFamilyId family, bool weaponDrawn, uint8_t weaponClass) {
    if (family >= ActionFamilyCount) return ActionStand;
    const ActionFamilyType& f = ActionFamilies[family];
    // WalkB with class 3 drawn gives 158 + 3 = 161; class 10 is unknown and falls back to the
    // unarmed 5. Armed-only families use the class even when nothing is drawn.
    if ((weaponDrawn || f.Unarmed < 0) && weaponClass < WeaponClassCount)
        return uint8_t(f.Armed + weaponClass);
    return uint8_t(f.Unarmed >= 0 ? f.Unarmed : f.Armed);
}

int32_t FamilyWeaponClass(int32_t code, ActionFamilyId family) {
    if (family >= ActionFamilyCount) return -1;
    const ActionFamilyType& f = ActionFamilies[family];
    return ActionBetween(code, f.Armed, f.Armed + WeaponClassCount - 1) ? code - f.Armed : -1;
}

bool IsFamilyAction(int32_t code, ActionFamilyId family) {
    if (family >= ActionFamilyCount) return false;
    const int32_t unarmed = ActionFamilies[family].Unarmed;
    // The sign test keeps a code of -1 from matching an armed-only family.
    return (unarmed >= 0 && code == unarmed) || FamilyWeaponClass(code, family) >= 0;
}
