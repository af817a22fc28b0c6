// The actions of the player and the characters as the game update names them: the codes
// of the action table (rows of AnimationNames) that it sets by number, and the families
// that have one code unarmed and one per weapon class (code = the family's armed base +
// the class). The player controller and the character updates choose actions only
// through these names, so a code is written once.
#pragma once

#include <cstdint>

// Single actions and the unarmed codes the update names.
constexpr uint8_t ActionStand = 0, ActionStandA = 1, ActionStandB = 2, ActionStandC = 3;
constexpr uint8_t ActionWalkF = 4, ActionWalkB = 5, ActionWalkL = 6, ActionWalkR = 7;
constexpr uint8_t ActionRunF = 8, ActionRunB = 9, ActionRunL = 10, ActionRunR = 11;
constexpr uint8_t ActionLadderUp = 12, ActionLadderDown = 13;
constexpr uint8_t ActionSwim = 14, ActionSwimStand = 15, ActionSwimDown = 16, ActionSwimDive = 17,
                  ActionSwimDiveStand = 18;
constexpr uint8_t ActionJump = 19, ActionJumpLand = 30;
constexpr uint8_t ActionBlow = 41, ActionBlowLand = 52, ActionBlowDeadLand = 63;
constexpr uint8_t ActionTalk = 74, ActionTalkC = 77;
constexpr uint8_t ActionUseFishingRod = 228, ActionDead = 229;

// Weapon classes 0..9: SwordShort, SwordLongTwo, SwordLongOne, Bow, Crossbow, Rifle,
// HeavyRifle, Launcher, Howitzer, Sniper. A sword's class is its kind (0..2), a bow's or
// gun's 3 + its kind (0..6).
constexpr int32_t WeaponClassCount = 10;
constexpr uint8_t WeaponClassRifle = 5, WeaponClassHeavyRifle = 6, WeaponClassLauncher = 7,
                  WeaponClassHowitzer = 8, WeaponClassSniper = 9;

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
    const char* Name;  // the unarmed action's name in AnimationNames (or the armed base's for armed-only families)
    int16_t Unarmed;   // the code without a weapon; -1: the family needs one
    int16_t Armed;     // the code of weapon class 0; class c has Armed + c
};
extern const ActionFamilyType ActionFamilies[ActionFamilyCount];  // row = ActionFamilyId

// The class code of a family: with a weapon drawn of a known class (0..9) the armed code,
// otherwise the unarmed one (the armed base for a family without one).
uint8_t FamilyAction(ActionFamilyId family, bool weaponDrawn, uint8_t weaponClass);
// Whether the code belongs to the family, unarmed or with any weapon class.
bool IsFamilyAction(int32_t code, ActionFamilyId family);
// The weapon class of an armed code of the family, -1 for the unarmed code or none.
int32_t FamilyWeaponClass(int32_t code, ActionFamilyId family);

bool ActionBetween(int32_t code, int32_t first, int32_t last);  // first <= code <= last
// Walk codes 4..7 and 148..187, run codes 8..11 and 188..227.
bool IsWalkAction(int32_t code);
bool IsRunAction(int32_t code);
