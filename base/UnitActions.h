// The action codes: what a character or the player is doing (PoseStateType::Action, 0..229).
// The codes are fixed: saved games, the scripts and the rigs' animation table use them. The
// families marked "per weapon" are followed by one code for each of the ten weapon classes
// in the order "SwordShort", "SwordLongTwo", "SwordLongOne", "Bow", "Crossbow", "Rifle",
// "HeavyRifle", "Launcher", "Howitzer", "Sniper" (weapon class w: the family's code + w).
#pragma once

#include <cstdint>

constexpr int32_t ActionCount = 230;
constexpr int32_t WeaponClassCount = 10;

constexpr uint8_t ActionStand = 0, ActionStandA = 1, ActionStandB = 2, ActionStandC = 3;
constexpr uint8_t ActionWalkF = 4, ActionWalkB = 5, ActionWalkL = 6, ActionWalkR = 7;  // walking 4..7
constexpr uint8_t ActionRunF = 8, ActionRunB = 9, ActionRunL = 10, ActionRunR = 11;    // running 8..11
constexpr uint8_t ActionLadderUp = 12, ActionLadderDown = 13;
constexpr uint8_t ActionSwim = 14, ActionSwimStand = 15, ActionSwimDown = 16, ActionSwimDive = 17,
                  ActionSwimDiveStand = 18;  // in the water 14..18
// Each followed by its ten weapon codes: a jump is 19..29, a landing 30..40, and so on.
constexpr uint8_t ActionJump = 19, ActionJumpLand = 30, ActionBlow = 41, ActionBlowLand = 52,
                  ActionBlowDeadLand = 63;
constexpr uint8_t ActionTalk = 74, ActionTalkA = 75, ActionTalkB = 76, ActionTalkC = 77;  // talking 74..77
// Per weapon only.
constexpr uint8_t ActionGetWeapon = 78;    // drawing the weapon
constexpr uint8_t ActionPutWeapon = 88;    // putting it away
constexpr uint8_t ActionStandWeapon = 98;  // standing with it; then StandA, StandB, StandC at 108, 118, 128
constexpr uint8_t ActionAttackWeapon = 138;
constexpr uint8_t ActionWalkWeapon = 148;  // WalkF, WalkB, WalkL, WalkR with a weapon: 148..187
constexpr uint8_t ActionRunWeapon = 188;   // RunF, RunB, RunL, RunR with a weapon: 188..227
constexpr uint8_t ActionUseFishingRod = 228;
constexpr uint8_t ActionDead = 229;

// The last code of each family of eleven (its plain code and ten weapon codes) and of the
// per-weapon runs.
constexpr uint8_t LastJumpAction = ActionJump + WeaponClassCount;                  // 29
constexpr uint8_t LastJumpLandAction = ActionJumpLand + WeaponClassCount;          // 40
constexpr uint8_t LastBlowAction = ActionBlow + WeaponClassCount;                  // 51
constexpr uint8_t LastBlowLandAction = ActionBlowLand + WeaponClassCount;          // 62
constexpr uint8_t LastBlowDeadLandAction = ActionBlowDeadLand + WeaponClassCount;  // 73
constexpr uint8_t LastPutWeaponAction = ActionPutWeapon + WeaponClassCount - 1;    // 97
constexpr uint8_t LastStandWeaponAction =
    ActionStandWeapon + 4 * WeaponClassCount - 1;  // 137: with StandA, B, C
constexpr uint8_t LastWalkWeaponAction = ActionWalkWeapon + 4 * WeaponClassCount - 1;  // 187
constexpr uint8_t LastRunWeaponAction = ActionRunWeapon + 4 * WeaponClassCount - 1;    // 227

// The weapon classes, in the order of each per-weapon family. A sword's class is its kind
// (0..2), a bow's or gun's 3 + its kind (0..6).
constexpr uint8_t WeaponClassSwordShort = 0, WeaponClassSwordLongTwo = 1, WeaponClassSwordLongOne = 2,
                  WeaponClassBow = 3, WeaponClassCrossbow = 4, WeaponClassRifle = 5,
                  WeaponClassHeavyRifle = 6, WeaponClassLauncher = 7, WeaponClassHowitzer = 8,
                  WeaponClassSniper = 9;

// The families that have one code unarmed and one per weapon class (code = the family's
// armed base + the class). The player controller and the character updates choose actions
// through them.
enum ActionFamilyId : uint8_t {
    FamilyStand,
    FamilyStandA,
    FamilyStandB,
    FamilyStandC,
    FamilyWalkF,
    FamilyWalkB,
    FamilyWalkL,
    FamilyWalkR,
    FamilyRunF,
    FamilyRunB,
    FamilyRunL,
    FamilyRunR,
    FamilyJump,
    FamilyJumpLand,
    FamilyBlow,
    FamilyBlowLand,
    FamilyBlowDeadLand,
    FamilyDraw,
    FamilyPutAway,
    FamilyAttack,
    ActionFamilyCount
};

struct ActionFamilyType {
    const char*
        Name;  // the unarmed action's name in AnimationNames (or the armed base's for armed-only families)
    int16_t Unarmed;  // the code without a weapon; -1: the family needs one
    int16_t Armed;    // the code of weapon class 0; class c has Armed + c
};
extern const ActionFamilyType ActionFamilies[ActionFamilyCount];  // row = ActionFamilyId

// The class code of a family: with a weapon drawn of a known class (0..9) the armed code,
// otherwise the unarmed one (the armed base for a family without one).
uint8_t FamilyAction(ActionFamilyId family, bool weaponDrawn, uint8_t weaponClass);
// Whether the code belongs to the family, unarmed or with any weapon class.
bool IsFamilyAction(int32_t code, ActionFamilyId family);
// The weapon class of an armed code of the family, -1 for the unarmed code or none.
int32_t FamilyWeaponClass(int32_t code, ActionFamilyId family);

constexpr bool ActionBetween(int32_t code, int32_t first, int32_t last) {
    return code >= first && code <= last;
}
// Walking (4..7, and 148..187 with a weapon) and running (8..11, 188..227).
constexpr bool IsWalkAction(int32_t a) {
    return ActionBetween(a, ActionWalkF, ActionWalkR) ||
           ActionBetween(a, ActionWalkWeapon, LastWalkWeaponAction);
}
constexpr bool IsRunAction(int32_t a) {
    return ActionBetween(a, ActionRunF, ActionRunR) || ActionBetween(a, ActionRunWeapon, LastRunWeaponAction);
}
constexpr bool IsTalkAction(int32_t a) { return ActionBetween(a, ActionTalk, ActionTalkC); }
