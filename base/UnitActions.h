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
constexpr uint8_t ActionGetWeapon = 78;     // drawing the weapon
constexpr uint8_t ActionPutWeapon = 88;     // putting it away
constexpr uint8_t ActionStandWeapon = 98;   // standing with it; then StandA, StandB, StandC at 108, 118, 128
constexpr uint8_t ActionAttackWeapon = 138;
constexpr uint8_t ActionWalkWeapon = 148;   // WalkF, WalkB, WalkL, WalkR with a weapon: 148..187
constexpr uint8_t ActionRunWeapon = 188;    // RunF, RunB, RunL, RunR with a weapon: 188..227
constexpr uint8_t ActionUseFishingRod = 228;
constexpr uint8_t ActionDead = 229;

// The last code of a per-weapon family, and of the four-direction walks and runs with a weapon.
constexpr uint8_t LastWeaponAction(uint8_t family) { return uint8_t(family + WeaponClassCount - 1); }
constexpr uint8_t LastWalkWeaponAction = ActionWalkWeapon + 4 * WeaponClassCount - 1;  // 187
constexpr uint8_t LastRunWeaponAction = ActionRunWeapon + 4 * WeaponClassCount - 1;    // 227
