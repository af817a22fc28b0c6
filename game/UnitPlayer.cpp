// The player controller's state and its frame: the order of the phases and every early
// return. The phases live by concern in UnitPlayer_Panels.cpp (mouse walk, camera-only
// frames, panel and menu keys, the guide, panels, picks), UnitPlayer_Input.cpp (weapon
// keys, fishing, the action choice and animation) and UnitPlayer_Move.cpp (collision,
// ground contact, the camera); shots, vehicles, targets and the conversation are steps of
// their own units.
#include "game/UnitPlayer.h"

#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "game/UnitAmbient.h"
#include "game/UnitConversation.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitTargets.h"
#include "game/UnitVehicle.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "world/UnitCameraControl.h"
#include "world/UnitCharacterPoint.h"
#include "world/UnitGuide.h"

namespace {
// A panel, menu or conversation had the cursor since the look last ran: the cursor stands
// wherever the person left it, and the look must not take that for a turn.
bool InterfaceHadCursor = false;
bool InterfaceHoldsCursor() { return CursorHeldByInterface() || ConversationRunning(); }
// Once the interface lets the cursor go, it comes back to the centre before the look runs,
// so closing a panel with the cursor off the centre leaves the view where it was.
void TakeBackCursor() {
    if (!InterfaceHadCursor || InterfaceHoldsCursor()) return;
    InterfaceHadCursor = false;
    ReturnCursorHome();
}
}  // namespace

void ResetPlayerControllerState() {
    ResetPlayerRecords();
    InterfaceHadCursor = false;
}

// ---- Shared by the controller's files -------------------------------------------------------


int32_t PlayerRig() {
    const CharacterItemType* c = PlayerRecord();
    return c ? LegsRig(*c) : -1;
}

bool PlayerRigHas(int32_t action) { return Model.HasModelAnimation(PlayerRig(), action); }

void SetPlayerAction(uint8_t code) {
    PlayerPose.Action = code;
    PlayerPose.AnimationTime = 0;
}

bool Controlled(const CharacterItemType& c) { return c.InterfaceShown != 0; }

bool KeyHeld(int32_t code) { return code >= 0 && code < KeyCodeCount && KeyDownTable[code]; }

bool TakeKey(int32_t code) {
    if (!KeyHeld(code)) return false;
    ReleaseKey(code);
    return true;
}

bool TakePress(int32_t code) {
    if (!TakeKey(code)) return false;
    if (KeyPressTaken[code]) return false;
    KeyPressTaken[code] = true;
    return true;
}

bool ConversationRunning() { return TalkState.Partner >= 0; }

bool CursorHeldByInterface() {
    return MainMenuShown || ScriptMenuShown || PlayerPanels.InventoryShown || PlayerPanels.ExchangeShown ||
           PlayerPanels.StatisticsShown || PlayerPanels.QuestShown;
}

const CharacterBowItemType* BowEntryOf(const CharacterItemType& c) {
    return c.Bow >= 0 && c.Bow < int32_t(CharacterBowList.size()) ? &CharacterBowList[size_t(c.Bow)] : nullptr;
}

void AdvanceGunModel(CharacterItemType& c, int32_t model) {
    Mesh.SetAnimation(model, c.BowAnimation, /*restart=*/false);
    Mesh.SetAnimationTime(model, c.BowAnimationTime);
    Mesh.AdvanceAnimation(model, TimeScale, {.ExtractRootMotion = false, .UseSamples = false});
    c.BowAnimationTime = Mesh.GetAnimationTime(model);
}

void FollowWithCamera(const PlayerFrameType& f) {
    UpdateCamera(/*keepHeight=*/false, f.CameraDistance);
    UpdateAmbientSounds();
}

// ---- The frame ---------------------------------------------------------------------------

namespace {

PlayerFrameType StartFrame(float cameraDistance) {
    PlayerFrameType f;
    f.Dt = TimeScale / float(NominalFrameRate);
    f.CameraDistance = cameraDistance;
    f.EyePosition = Camera.GetCameraPosition();
    Camera.GetCameraDirection(f.EyeDirection, f.EyeUp);
    return f;
}

// On foot and in vehicles: the weapon keys and fishing, the action and its animation,
// the collision and shot steps, the vehicle or the ground, the contact events and the
// camera, and the targets.
void RunPlayerCharacter(PlayerFrameType& f) {
    ToggleRunMode();
    if (RunWeaponKeys()) return;
    if (RunFishing(f)) return;
    PlayerPose.PreviousPosition = PlayerPose.Position;
    f.StartPosition = PlayerPose.Position;
    if (OnFootGateHolds()) {
        f.ActionSteps = true;
        SelectAction(f);
        AnimatePlayer(f);
        RunCollisionStep(f);
        UpdatePlayerShots(f);
        const float dx = PlayerPose.Position.x - PlayerPose.PreviousPosition.x;
        const float dz = PlayerPose.Position.z - PlayerPose.PreviousPosition.z;
        f.WalkDistance = std::sqrt(dx * dx + dz * dz);
    }
    if (!DriveVehicles(f.GroundHeight)) RunGroundContact(f);
    RunContactAndCamera(f);
    UpdatePlayerTargets();
}

}  // namespace

void UpdatePlayer(float cameraDistance) {
    PlayerFrameType f = StartFrame(cameraDistance);
    if (InterfaceHoldsCursor()) InterfaceHadCursor = true;
    RunMouseWalk(f);
    if (RunCameraOnlyFrame(f)) return;
    RunPanelKeys();
    CallGuideWhenDue();
    // A pane open under the built-in menu waits: its clicks are the menu's, and so are its
    // keys (a Space typed into a save name would use or take the pane's selected item).
    if (!MainMenuShown && RunOpenPanel()) return;
    if (RunPicksAndMenus()) return;
    if (ConversationRunning()) {
        UpdateConversation();
        UpdateAmbientSounds();
        return;
    }
    TakeBackCursor();
    if (!PlayerRecord()) {  // no character to steer: the camera alone, turned by the mouse
        UpdateMouseLook();
        FollowWithCamera(f);
        return;
    }
    RunPlayerCharacter(f);
}
