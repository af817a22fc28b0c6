// The player controller's state and its frame: the order of the phases and every early
// return. The phases live by concern in UnitPlayer_Panels.cpp (mouse walk, camera-only
// frames, panel and menu keys, the guide, panels, picks), UnitPlayer_Input.cpp (weapon
// keys, fishing, the action choice and animation) and UnitPlayer_Move.cpp (collision,
// ground contact, the camera); shots, vehicles, targets and the conversation are steps of
// their own units.
#include "game/UnitPlayer.h"

#include <cmath>

#include "base/UnitGlobal.h"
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

// The player controller's state, at its start values.
PoseStateType PlayerPose;
Vector3Type& PlayerPosition = PlayerPose.Position;
uint8_t& PlayerAction = PlayerPose.Action;
int32_t MovedObject = -1;
float SteerSpeed = 0;
int32_t MainObject = -1;
bool MainObjectFlag = false;
float VehicleSpeed = 0, VehicleSteer = 0, SteerClimb = 0;
bool InventoryShown = false, ExchangeShown = false, StatisticsShown = false, QuestPanelShown = false;
uint8_t InventoryMode = 0;
int32_t InventoryScroll = 0, InventorySelected = -1, InventoryShownItem = -1;
int32_t ExchangeScroll = 0, ExchangeSelected = -1, StatisticsScroll = 0, QuestLogScroll = 0;
int32_t TradePartner = -1;
uint8_t UseTargetKind = 0;
std::string UseTargetName;
Vector3Type UseTargetPoint;
float WalkImpulse = 0;
int32_t PlayerInstance = -1;
int32_t CursorOver = 0;
bool FishingRodEquipped = false;
bool FishingActive = false;
int32_t FishingState = 0;
BaitPositionType BaitPosition;
int32_t HookedAnimal = -1;
float LineTension = 0;
int32_t StrategyHoverObject = -1;
bool StrategyHoverShift = false, StrategyHoverCtrl = false, StrategyHoverAlt = false;
PlayerControlWordsType PlayerControlWords;
float& PlayerSpeedFactor = PlayerControlWords.SpeedFactor;
bool& BelowGround = PlayerControlWords.BelowGround;
bool& PlayerRunning = PlayerControlWords.Running;
FishingWordsType FishingWords;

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

// The controller's own words of this reset (the hooked animal and its fishing and
// controller words) come with the controller.
void ResetPlayerControllerState() {
    PlayerPose = PoseStateType{};
    PlayerPose.Forward = Vector3(0, 0, 1);
    PlayerPose.Up = Vector3(0, 1, 0);
    PlayerControlWords = PlayerControlWordsType{};
    PlayerRunning = true;
    SteerSpeed = 0;
    SteerClimb = 0;
    FishingRodEquipped = false;
    FishingActive = false;
    FishingState = 0;
    BaitPosition = BaitPositionType{};
    HookedAnimal = -1;
    LineTension = 0;
    FishingWords = FishingWordsType{};
    StrategyHoverObject = -1;
    StrategyHoverShift = StrategyHoverCtrl = StrategyHoverAlt = false;
    CursorOver = 0;
    InterfaceHadCursor = false;
}

CharacterItemType* TradePartnerRecord() {
    if (TradePartner < 0 || TradePartner >= int32_t(MapCharacterList.size())) return nullptr;
    const int32_t character = MapCharacterList[size_t(TradePartner)].Character;
    if (character < 0 || character >= int32_t(CharacterList.size())) return nullptr;
    return &CharacterList[size_t(character)];
}

bool GuideSuppressed() {
    return HelpSuppressed || HelpInstance < 0 || HelpInstance >= int32_t(MapCharacterList.size());
}

// ---- Shared by the controller's files -------------------------------------------------------

CharacterItemType* PlayerRecord() {
    if (PlayerCharacter < 0 || PlayerCharacter >= int32_t(CharacterList.size())) return nullptr;
    return &CharacterList[size_t(PlayerCharacter)];
}

int32_t PlayerRig() {
    const CharacterItemType* c = PlayerRecord();
    return c ? LegsRig(*c) : -1;
}

bool PlayerRigHas(int32_t action) { return Model.HasModelAnimation(PlayerRig(), action); }

void SetPlayerAction(uint8_t code) {
    PlayerAction = code;
    PlayerPose.AnimationTime = 0;
}

bool Controlled(const CharacterItemType& c) { return c.InterfaceShown != 0; }

bool KeyHeld(int32_t code) { return code >= 0 && code < KeyCodeCount && KeyDownTable[code]; }
void ReleaseKey(int32_t code) {
    if (code >= 0 && code < KeyCodeCount) KeyDownTable[code] = false;
}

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
    return MainMenuShown || ScriptMenuShown || InventoryShown || ExchangeShown || StatisticsShown ||
           QuestPanelShown;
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

void ClearItemInHand() {
    InventoryMode = 0;
    InventoryShownItem = -1;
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
    Camera.GetCameraPosition(f.EyePosition.x, f.EyePosition.y, f.EyePosition.z);
    Camera.GetCameraDirection(f.EyeDirection.x, f.EyeDirection.y, f.EyeDirection.z, f.EyeUp.x, f.EyeUp.y,
                              f.EyeUp.z);
    return f;
}

// On foot and in vehicles: the weapon keys and fishing, the action and its animation,
// the collision and shot steps, the vehicle or the ground, the contact events and the
// camera, and the targets.
void RunPlayerCharacter(PlayerFrameType& f) {
    ToggleRunMode();
    if (RunWeaponKeys()) return;
    if (RunFishing(f)) return;
    PlayerPose.PreviousPosition = PlayerPosition;
    f.StartPosition = PlayerPosition;
    if (OnFootGateHolds()) {
        f.ActionSteps = true;
        SelectAction(f);
        AnimatePlayer(f);
        RunCollisionStep(f);
        UpdatePlayerShots(f);
        const float dx = PlayerPosition.x - PlayerPose.PreviousPosition.x;
        const float dz = PlayerPosition.z - PlayerPose.PreviousPosition.z;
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
    if (RunOpenPanel()) return;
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
