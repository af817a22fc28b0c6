/*
 * Turns an action family and weapon class into an action code and back through one shared table.
 * The walk and run tests use fixed code ranges instead.
 */
#include "game/UnitActions.h"

// Rows are indexed by ActionFamilyId, so their order must follow that enum.
const ActionFamilyType ActionFamilies[ActionFamilyCount] = {
    {"Stand", 0, 98},        {"StandA", 1, 108},     {"StandB", 2, 118},       {"StandC", 3, 128},
    {"WalkF", 4, 148},       {"WalkB", 5, 158},      {"WalkL", 6, 168},        {"WalkR", 7, 178},
    {"RunF", 8, 188},        {"RunB", 9, 198},       {"RunL", 10, 208},        {"RunR", 11, 218},
    {"Jump", 19, 20},        {"JumpLand", 30, 31},   {"Blow", 41, 42},         {"BlowLand", 52, 53},
    {"BlowDeadLand", 63, 64}, {"GetSwordShort", -1, 78}, {"PutSwordShort", -1, 88}, {"AttackSwordShort", -1, 138},
};

bool ActionBetween(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last; }

uint8_t FamilyAction(ActionFamilyId family, bool weaponDrawn, uint8_t weaponClass) {
    if (family >= ActionFamilyCount) return ActionStand;
    const ActionFamilyType& f = ActionFamilies[family];
    // An armed-only family comes here even with nothing drawn: FamilyDraw with class 5 gives 78 +
    // 5 = 83.
    if ((weaponDrawn || f.Unarmed < 0) && weaponClass < WeaponClassCount) return uint8_t(f.Armed + weaponClass);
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
    // The sign test keeps a code of -1 from matching families whose Unarmed is -1.
    return (unarmed >= 0 && code == unarmed) || FamilyWeaponClass(code, family) >= 0;
}

// 148..187 spans four armed blocks of ten, WalkF's 148 to WalkR's 178 + 9; moving those bases
// means changing this range.
bool IsWalkAction(int32_t code) { return ActionBetween(code, 4, 7) || ActionBetween(code, 148, 187); }
bool IsRunAction(int32_t code) { return ActionBetween(code, 8, 11) || ActionBetween(code, 188, 227); }
