// Shared by the files of the player controller: the frame's record and the phases in the
// order UpdatePlayer runs them. Not for other units.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"  // the controller's keys
#include "base/UnitGlobal_Screen.h"
#include "game/UnitPlayer.h"
#include "world/UnitTerrain.h"

// One frame of the controller: what the frame start read and what a phase hands on.
struct PlayerFrameType {
    float Dt = 0;  // TimeScale / NominalFrameRate seconds
    float CameraDistance = 0;
    Vector3Type EyePosition, EyeDirection{0, 0, 1}, EyeUp{0, 1, 0};  // the camera as the frame began
    bool ActionSteps = false;     // the on-foot gate held: the action, animation and collision steps ran
    Vector3Type StartPosition;    // the position the frame started with
    float WalkDistance = 1;       // the step's horizontal length (1 when the action steps did not run)
    float GroundHeight = NoGroundHeight;  // the terrain height the contact test compares with
    bool Slide = false;           // a slide started this frame
};

// Shared helpers (UnitPlayer.cpp).
int32_t PlayerRig();                // the player's legs rig, -1 none
bool PlayerRigHas(int32_t action);  // the rig has that action's animation
void SetPlayerAction(uint8_t code);  // the action from its start, whether or not it changes
// The character answers to the player's keys (its interface is shown).
bool Controlled(const CharacterItemType& c);
bool KeyHeld(int32_t code);
bool TakeKey(int32_t code);  // true when held; the key is released
// As TakeKey, but true once a press: the mark an auto-repeat of a press already taken sets
// again is released and answers false.
bool TakePress(int32_t code);
bool ConversationRunning();
bool CursorHeldByInterface();    // a menu or panel needs the cursor: no mouse look
const CharacterBowItemType* BowEntryOf(const CharacterItemType& c);  // its CharacterBowList row, nullptr none
// The gun's own model (the bow entry's first model) takes BowAnimation at BowAnimationTime,
// with no restart, and advances by TimeScale; BowAnimationTime takes its new time.
void AdvanceGunModel(CharacterItemType& c, int32_t model);
void FollowWithCamera(const PlayerFrameType& f);  // UpdateCamera and the ambient sounds

// Panels and menus (UnitPlayer_Panels.cpp), in frame order.
void RunMouseWalk(const PlayerFrameType& f);
bool RunCameraOnlyFrame(const PlayerFrameType& f);  // true: the frame ends here
void RunPanelKeys();
void CallGuideWhenDue();
bool RunOpenPanel();      // true: an open panel took the frame
bool RunPicksAndMenus();  // true: a menu or the strategy view ends the frame

// The player's character (UnitPlayer_Input.cpp), in frame order.
void ToggleRunMode();
bool RunWeaponKeys();                        // true: a weapon was drawn or put away; the frame ends at once
bool RunFishing(const PlayerFrameType& f);   // true: the line is out and fishing took the frame
bool OnFootGateHolds();
void SelectAction(PlayerFrameType& f);   // jump, swim down, the arrows, the end of finished actions
void AnimatePlayer(PlayerFrameType& f);  // fire-up, the rod cast, facing, animation and its follow-ups

// Shots and melee (UnitPlayer_Shots.cpp): the fire button with a weapon drawn, after the
// collision step; the aim reads the camera as the frame began.
void UpdatePlayerShots(const PlayerFrameType& f);

// Movement (UnitPlayer_Move.cpp), in frame order.
void RunCollisionStep(PlayerFrameType& f);
void RunGroundContact(PlayerFrameType& f);     // supports, landings, water and the final pose
void RunContactAndCamera(PlayerFrameType& f);  // proximity, ground events, the link and the camera

// Shared by the controller's files.
constexpr float DiveDepth = 0.75f;  // below SWIMHEIGHT
inline float FlatLength(const Vector3Type& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
