// The player's character on foot: the keys that draw and put away weapons, the fishing
// line, the gate of the on-foot steps, the choice of the action from the arrows, the right
// button and the water depth; then the end of finished actions, the heavy rifle's wind-down,
// the rod's cast, the facing, the animation and what follows from it (idles, footsteps,
// ladders, dives, landings). Missing animations never fail: a transition that needs one the
// rig lacks is not taken.
#include <algorithm>
#include <cmath>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRandom.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "game/UnitAmbient.h"
#include "game/UnitAnimals.h"
#include "game/UnitMotion.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitVehicle.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "render/UnitText.h"
#include "script/UnitEvents.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGuide.h"

namespace {

constexpr float LadderClimbSpeed = 1.0f;  // units a second, whatever the animation's root motion
constexpr float LandingReach = 3.0f;  // the line comes in when the bait is this near the player
// The camera under water stands this far behind the bait, at least this high over the bed and
// at least this deep under the surface.
constexpr float UnderwaterCameraBehind = 1.5f, UnderwaterCameraOverBed = 0.2f, UnderwaterCameraDepth = 0.1f;
constexpr uint8_t CatchMessageColour = 4;

bool PlayerAnimationEnded() { return Model.ModelAnimationEnded(PlayerRig(), PlayerPose); }

// The action only restarts when it changes.
void ChangeAction(uint8_t code) {
    if (PlayerPose.Action != code) PlayerPose.AnimationTime = 0;
    PlayerPose.Action = code;
}

void PlayEffect(int32_t sound) { Sound.PlayBankSound(FXBank, sound); }

uint8_t ClassAction(ActionFamilyId family) {
    const CharacterItemType* c = PlayerRecord();
    return FamilyAction(family, c && c->WeaponDrawn, c ? c->HeldWeaponClass : 0);
}

const CharacterSwordItemType* SwordOf(const CharacterItemType& c) {
    return c.Sword >= 0 && c.Sword < int32_t(CharacterSwordList.size()) ? &CharacterSwordList[size_t(c.Sword)]
                                                                         : nullptr;
}

// ---- Weapon keys ----------------------------------------------------------------------------

// The weapon key both draws and puts away, so it acts once a press: on each auto-repeat of a
// held key the weapon would come out and go back.
bool WeaponUseKeyHeld() {
    const int32_t key = SystemSettings.KEYWEAPONUSE;
    return KeyHeld(key) && !KeyPressTaken[key] && !PlayerPanels.InventoryShown;
}

bool DrawSword(CharacterItemType& c) {
    if (!SystemSettings.WEAPONSHORTCUT || !KeyHeld(KeyOne) || PlayerFishing.Active) return false;
    ReleaseKey(KeyOne);
    // A fallen player draws nothing (his body would rise into the draw); the press is taken
    // all the same.
    if (c.Health <= 0) return false;
    const CharacterSwordItemType* sword = SwordOf(c);
    if (!sword) return false;
    if (sword->Kind >= 0 && sword->Kind < SwordKindCount) {
        PlayerPose.Action = uint8_t(ActionFamilies[FamilyDraw].Armed + sword->Kind);
        c.WeaponDrawn = true;
        c.HeldWeaponClass = uint8_t(sword->Kind);
    }
    ShowWeaponItem(/*show=*/true);
    return true;
}

bool DrawRangedWeapon(CharacterItemType& c) {
    const SystemSettingsType& s = SystemSettings;
    if (ActionBetween(PlayerPose.Action, ActionLadderUp, LastBlowDeadLandAction) ||
        PlayerPose.Action == ActionDead)
        return false;
    if (!((KeyHeld(KeyTwo) && s.WEAPONSHORTCUT) || WeaponUseKeyHeld())) return false;
    if (PlayerPanels.QuestShown || ScriptMenuShown || c.Health <= 0 || c.WeaponDrawn ||
        PlayerFishing.Active || ActionBetween(PlayerPose.Action, ActionJump, LastJumpLandAction))
        return false;
    const CharacterBowItemType* bow = BowEntryOf(c);
    if (!bow) return false;
    ReleaseKey(KeyTwo);
    TakePress(s.KEYWEAPONUSE);
    if (bow->Kind >= 0 && bow->Kind < BowKindCount) {
        PlayerPose.Action = uint8_t(ActionFamilies[FamilyDraw].Armed + FirstBowWeaponClass + bow->Kind);
        c.WeaponDrawn = true;
        c.HeldWeaponClass = uint8_t(FirstBowWeaponClass + bow->Kind);
    }
    RunGlobalEvent(GlobalEventWeaponGet);
    ShowWeaponItem(/*show=*/true);
    return true;
}

bool PutWeaponAway(CharacterItemType& c) {
    const SystemSettingsType& s = SystemSettings;
    if (!(KeyHeld(KeyBackspace) || WeaponUseKeyHeld())) return false;
    if (PlayerPanels.QuestShown || ScriptMenuShown || c.Health <= 0 || !c.WeaponDrawn || !Controlled(c) ||
        PlayerFishing.Active || ActionBetween(PlayerPose.Action, ActionJump, LastJumpLandAction) ||
        c.Attached != 0)
        return false;
    ReleaseKey(KeyBackspace);
    TakePress(s.KEYWEAPONUSE);
    if (c.HeldWeaponClass < WeaponClassCount) {
        PlayerPose.Action = uint8_t(ActionFamilies[FamilyPutAway].Armed + c.HeldWeaponClass);
        c.WeaponDrawn = false;
    }
    RunGlobalEvent(GlobalEventWeaponPut);
    ShowWeaponItem(/*show=*/false);
    return true;
}

// ---- Fishing ---------------------------------------------------------------------------------

void SetCameraAt(const Vector3Type& position, const Vector3Type& direction) {
    Camera.SetCameraPosition(position);
    Camera.SetCameraDirection(direction, {0, 1, 0});
}
void LookAlongPlayer() {
    const Vector3Type d = PlayerPose.Forward;
    const Vector3Type e = Camera.GetCameraPosition();
    SetCameraAt(e, d);
}
Vector3Type CameraDirection() {
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    return d;
}

// The mouse turns the view while the line is out: the camera toward the point under the
// cursor (within CAMERADIRYMAX), or in the object camera modes the player about the vertical.
void FishingMouseLook() {
    if (MouseX == CursorHomeX && MouseY == CursorHomeY) return;
    if (CameraPositionMode >= 3 && CameraPositionMode <= 5) {
        const float turn = ScreenWidth > 0 ? float(MouseX - CursorHomeX) / float(ScreenWidth) : 0.0f;
        PlayerPose.Forward = VectorRotateAxis(PlayerPose.Forward, VerticalAxis, turn);
    } else {
        Vector3Type e, d, u, w;
        e = Camera.GetCameraPosition();
        Camera.GetCameraDirection(d, u);
        Camera.ScreenToWorld(w.x, w.y, float(MouseX), float(MouseY), w.z);
        Vector3Type n = VectorNormalize(
            Vector3(w.x - e.x, d.y + (w.y - e.y - d.y) * CameraTurnSpeed * 0.1f, w.z - e.z));
        const float limit = SystemSettings.CAMERADIRYMAX;
        if (std::fabs(n.y) > limit) {
            const float y = n.y > 0 ? limit : -limit;
            const float h = FlatLength(n), s = std::sqrt(std::max(0.0f, 1 - y * y));
            n = h > 0 ? Vector3(n.x * s / h, y, n.z * s / h) : Vector3(0, y, s);
        }
        Camera.SetCameraDirection(n, {0, 1, 0});
    }
    SetMousePos(CursorHomeX, CursorHomeY);
}

// The camera under water behind the bait, looking the way the mouse turned it, kept between
// the bed and the surface: the bait, and the fish that come for it, seen from among them.
void UnderwaterCamera() {
    const Vector3Type back = VectorScale(CameraDirection(), UnderwaterCameraBehind);
    Vector3Type p = VectorSubtract(PlayerFishing.Bait.Position, back);
    p.y = std::max(p.y, GetGroundHeight(p.x, p.z) + UnderwaterCameraOverBed);
    p.y = std::min(p.y, WaterLevel - UnderwaterCameraDepth);
    Camera.SetCameraPosition(p);
}

void Reel(const PlayerFrameType& f) {
    float& reel = PlayerFishing.ReelSpeed;
    reel = KeyHeld(KeyMouseLeft) ? reel + f.Dt : 0.0f;
    reel = std::clamp(reel, 0.0f, 1.0f);
}

float DistanceToBait() {
    return VectorLength(VectorSubtract(PlayerPose.Position, PlayerFishing.Bait.Position));
}

void EndLineInput() {
    MouseButton = 0;
    ReleaseKey(KeyMouseLeft);
    ReleaseKey(KeyMouseRight);
    PlayerFishing.Active = false;
}

void BaitFlies(const PlayerFrameType& f) {
    Vector3Type& v = PlayerFishing.BaitVelocity;
    PlayerFishing.Bait.Position = VectorAdd(PlayerFishing.Bait.Position, VectorScale(v, 10 * f.Dt));
    v.y -= f.Dt;
    SetCameraAt(PlayerFishing.Bait.Position, PlayerPose.Forward);  // the flight seen from the bait
    if (PlayerFishing.Bait.Position.y < WaterLevel) {
        PlayerFishing.Bait.Direction = Vector3(0, -1, 0);
        v = Vector3Type{};
        PlayerFishing.State = 2;
        ResetFish();
        PlayEffect(FixedSounds.WaterHit);
    } else if (GetGroundHeight(PlayerFishing.Bait.Position.x, PlayerFishing.Bait.Position.z) + 0.02f >
               PlayerFishing.Bait.Position.y) {
        PlayerFishing.Active = false;  // the cast fell on dry ground
    }
}

void BaitInWater(const PlayerFrameType& f) {
    const float dt = f.Dt;
    Vector3Type& v = PlayerFishing.BaitVelocity;
    const Vector3Type toPlayer = VectorNormalize(
        VectorSubtract(VectorAdd(PlayerPose.Position, VerticalAxis), PlayerFishing.Bait.Position));
    const Vector3Type pull = VectorScale(VectorNormalize(VectorAdd(toPlayer, Vector3(0, 0.5f, 0))), ReelFactor);
    v.x -= v.x * dt;
    v.z -= v.z * dt;
    v.y = std::max(v.y - dt, -1.0f);
    v = VectorAdd(v, VectorScale(VectorSubtract(pull, v), PlayerFishing.ReelSpeed));
    PlayerFishing.Bait.Direction = VectorNormalize(v);
    PlayerFishing.Bait.Up = VectorNormalize(
        VectorCross(PlayerFishing.Bait.Direction, VectorCross(VerticalAxis, VectorNormalize(pull))));
    Vector3Type& p = PlayerFishing.Bait.Position;
    p = VectorAdd(p, VectorScale(v, dt));
    p.y = std::max(p.y, GetGroundHeight(p.x, p.z) + 0.02f);
    p.y = std::min(p.y, WaterLevel - 0.02f);
    Reel(f);
    FishingMouseLook();
    UnderwaterCamera();
    if (DistanceToBait() < LandingReach || MouseButton == 2) {
        EndLineInput();
        LookAlongPlayer();
    }
}

// The catch: the fish's item goes into the player's inventory and the fish leaves the water.
void LandCatch(CharacterItemType& player) {
    if (PlayerFishing.HookedAnimal < 0 || PlayerFishing.HookedAnimal >= int32_t(MapAnimalList.size())) return;
    MapAnimalItemType& fish = MapAnimalList[size_t(PlayerFishing.HookedAnimal)];
    if (fish.Animal < 0 || fish.Animal >= int32_t(GroundAnimalList.size())) return;
    const int32_t item = GroundAnimalList[size_t(fish.Animal)].CatchItem;
    if (item < 0 || item >= int32_t(GroundItemList.size())) return;
    auto row = std::find_if(player.Inventory.begin(), player.Inventory.end(),
                            [item](const InventoryItemType& r) { return r.Item == item; });
    if (row != player.Inventory.end()) {
        row->Count = AddSaturated(row->Count, 1);
    } else {
        InventoryItemType added;
        added.Item = item;
        added.Count = 1;
        player.Inventory.push_back(added);
    }
    AddMessageLine("Przedmiot: " + GroundItemList[size_t(item)].Description + " + 1", CatchMessageColour);
    fish.Visible = fish.Enabled = fish.Controlled = 0;
}

void FishHooked(const PlayerFrameType& f, CharacterItemType& player) {
    // He faces the fish along the ground; with the fish straight below or above him he faces
    // +z, where every direction of no length points.
    PlayerPose.Forward =
        VectorHorizontalNormal(VectorSubtract(PlayerFishing.Bait.Position, PlayerPose.Position));
    Reel(f);
    FishingMouseLook();
    UnderwaterCamera();
    const bool cancelled = MouseButton == 2;
    if (DistanceToBait() >= LandingReach && !cancelled) return;
    if (!cancelled) LandCatch(player);
    EndLineInput();
    PlayerFishing.State = 0;
    PlayerFishing.ReelSpeed = 0;
    ResetFish();
    LookAlongPlayer();
}

}  // namespace

// ---- The phases ----------------------------------------------------------------------------------

// Caps Lock switches between running and walking (the tick clears running when the player
// is tired).
void ToggleRunMode() {
    if (TakePress(KeyCapsLock)) PlayerMove.Running = !PlayerMove.Running;
}

bool RunWeaponKeys() {
    CharacterItemType* c = PlayerRecord();
    if (!c) return false;
    return DrawSword(*c) || DrawRangedWeapon(*c) || PutWeaponAway(*c);
}

bool RunFishing(const PlayerFrameType& f) {
    if (!PlayerFishing.Active) return false;
    if (PlayerFishing.State < 1 ||
        PlayerFishing.State > 3) {  // a line out with no state (a damaged save): none
        PlayerFishing.Active = false;
        return false;
    }
    CharacterItemType* player = PlayerRecord();
    if (PlayerFishing.State == 1)
        BaitFlies(f);
    else if (PlayerFishing.State == 2)
        BaitInWater(f);
    else if (PlayerFishing.State == 3 && player)
        FishHooked(f, *player);
    UpdateAmbientSounds();
    return true;
}

bool OnFootGateHolds() {
    const CharacterItemType* c = PlayerRecord();
    return c && DrivenVehicle() < 0 && GuideSuppressed() && c->Way < 0 && c->ScriptedAction == 0;
}

namespace {

// The right button starts a jump, its direction and length by the walk or run under way.
void StartJump(CharacterItemType& c) {
    ReleaseKey(KeyMouseRight);
    const int32_t a = PlayerPose.Action;
    if (!PlayerRigHas(ActionJump) || c.JumpFactor[1] == 0 || c.JumpFactor[0] == 0 || a == ActionLadderUp ||
        a == ActionLadderDown || ActionBetween(a, ActionJump, LastBlowDeadLandAction) || a == ActionDead)
        return;
    const Vector3Type F = PlayerPose.Forward, U = PlayerPose.Up;
    const float s = SystemSettings.JUMPSPEED;
    const int32_t rig = PlayerRig();
    const bool distinct = Model.IsDistinctRunAnimation(rig, a);
    Vector3Type v;
    if (IsFamilyAction(a, FamilyWalkF))
        v = VectorScale(F, 0.8f * s);
    else if (IsFamilyAction(a, FamilyWalkB))
        v = VectorScale(F, -0.35f * s);
    else if (IsFamilyAction(a, FamilyWalkL))
        v = VectorScale(VectorCross(F, U), 0.8f * s);
    else if (IsFamilyAction(a, FamilyWalkR))
        v = VectorScale(VectorCross(U, F), 0.8f * s);
    else if (IsFamilyAction(a, FamilyRunF))
        v = VectorScale(F, (distinct ? 1.5f : 0.8f) * s);
    else if (IsFamilyAction(a, FamilyRunB))
        v = VectorScale(F, (distinct ? -0.7f : -0.35f) * s);
    else if (IsFamilyAction(a, FamilyRunL))
        v = VectorScale(VectorCross(F, U), (distinct ? 1.5f : 0.8f) * s);
    else if (IsFamilyAction(a, FamilyRunR))
        v = VectorScale(VectorCross(U, F), (distinct ? 1.5f : 0.8f) * s);
    const float* stat = SystemSettings.STATJUMP;
    v = VectorScale(v, stat[0] + (stat[1] - stat[0]) * c.Attributes[0] / 100.0f);
    v.x *= c.JumpFactor[0];
    v.z *= c.JumpFactor[0];
    v.y = s * c.JumpFactor[1];
    c.FlightVelocity = c.FlightVelocityStart = v;
    SetPlayerAction(ClassAction(FamilyJump));
    c.Flying = 0;
    PlayEffect(FixedSounds.Jump);
}

int32_t HeldArrowCount() {
    return int32_t(KeyHeld(KeyLeft)) + int32_t(KeyHeld(KeyUp)) + int32_t(KeyHeld(KeyRight)) +
           int32_t(KeyHeld(KeyDown));
}

void ArrowOnLand(const CharacterItemType& c, int32_t arrow) {
    const bool run = PlayerMove.Running;
    ActionFamilyId family = FamilyStand;
    switch (arrow) {
    case KeyUp:
        family = run ? FamilyRunF : FamilyWalkF;
        break;
    case KeyDown:
        family = run ? FamilyRunB : FamilyWalkB;
        break;
    case KeyLeft:
        family = run ? FamilyRunL : FamilyWalkL;
        break;
    default:
        family = run ? FamilyRunR : FamilyWalkR;
        break;
    }
    const uint8_t code = ClassAction(family);
    // On a ladder the ladder step moves the character, not the unarmed walk.
    if (arrow == KeyUp && c.OnLadder && (code == ActionWalkF || code == ActionRunF)) return;
    ChangeAction(code);
}

void ArrowInWater(int32_t arrow) {
    const int32_t a = PlayerPose.Action;
    if (arrow != KeyUp) {
        if (PlayerRigHas(ActionSwim)) ChangeAction(ActionSwim);
        return;
    }
    if (a == ActionLadderUp || a == ActionLadderDown || a == ActionSwim || a == ActionSwimDown ||
        a == ActionSwimDive)
        return;
    const uint8_t code = a == ActionSwimDiveStand ? ActionSwimDive : ActionSwim;
    if (PlayerRigHas(code)) ChangeAction(code);
}

void OneArrow(const CharacterItemType& c, int32_t arrow) {
    const int32_t a = PlayerPose.Action;
    if (!Controlled(c) || c.Health <= 0 || c.Attached != 0) return;
    if (ActionBetween(a, ActionJump, LastBlowDeadLandAction) || a == ActionSwimDown || a == ActionDead ||
        ActionBetween(a, ActionGetWeapon, LastPutWeaponAction) ||
        ActionBetween(a, ActionAttackWeapon + WeaponClassLauncher, ActionAttackWeapon + WeaponClassSniper))
        return;
    if (arrow != KeyUp && (a == ActionSwim || a == ActionSwimStand || a == ActionSwimDive ||
                           a == ActionSwimDiveStand))
        return;
    const float h = PlayerPose.Position.y;
    const SystemSettingsType& s = SystemSettings;
    if (h >= s.NOSWIMHEIGHT) ArrowOnLand(c, arrow);
    if (h <= s.SWIMHEIGHT) ArrowInWater(arrow);
    if (arrow == KeyUp && h > s.SWIMHEIGHT && h < s.NOSWIMHEIGHT) {
        if (a == ActionSwimStand) ChangeAction(ActionSwim);
        if (a == ActionSwimDiveStand) ChangeAction(ActionSwimDive);
    }
}

// End of finished actions: a draw becomes the armed stand, a put-away and the rod the
// plain stand, a sword attack the sword's stand. An action the rig has no clip of has
// nothing to play and is finished at once: its time runs on the clip played before it and
// never meets its own length, so the rod's cast pose (which the sample's rig lacks) would
// hold the player out of the standing poses for good, and F3 with it.
void EndFinishedAction() {
    const int32_t a = PlayerPose.Action;
    if (!PlayerAnimationEnded() && PlayerRigHas(a)) return;
    if (FamilyWeaponClass(a, FamilyDraw) >= 0)
        SetPlayerAction(uint8_t(ActionFamilies[FamilyStand].Armed + FamilyWeaponClass(a, FamilyDraw)));
    else if (FamilyWeaponClass(a, FamilyPutAway) >= 0 || a == ActionUseFishingRod)
        SetPlayerAction(ActionStand);
    else if (ActionBetween(a, ActionAttackWeapon + WeaponClassSwordShort,
                           ActionAttackWeapon + WeaponClassSwordLongOne))
        SetPlayerAction(uint8_t(a - ActionAttackWeapon + ActionStandWeapon));
}

// No arrow acts: walks and runs come to a stand (the drawn weapon's, or the plain one with
// the rod in hand), swimmers float.
void NoArrow(const CharacterItemType& c) {
    const int32_t a = PlayerPose.Action;
    const float h = PlayerPose.Position.y;
    const SystemSettingsType& s = SystemSettings;
    if (h >= s.NOSWIMHEIGHT &&
        (ActionBetween(a, ActionWalkF, ActionSwimDiveStand) || ActionBetween(a, ActionTalk, ActionTalkC) ||
         ActionBetween(a, ActionWalkWeapon, LastRunWeaponAction) || a > ActionDead)) {
        // With a weapon drawn the stand is the carried weapons': the sword's, then the ranged
        // weapon's over it, so a character with both stands as the ranged weapon has it
        // whichever is drawn. The rod in hand stands plain.
        uint8_t code = ActionStand;
        if (c.WeaponDrawn && !PlayerFishing.RodEquipped) {
            const int32_t armed = ActionFamilies[FamilyStand].Armed;
            if (const CharacterSwordItemType* sword = SwordOf(c);
                sword && sword->Kind >= 0 && sword->Kind < SwordKindCount)
                code = uint8_t(armed + sword->Kind);
            if (const CharacterBowItemType* bow = BowEntryOf(c);
                bow && bow->Kind >= 0 && bow->Kind < BowKindCount)
                code = uint8_t(armed + SwordKindCount + bow->Kind);
        }
        SetPlayerAction(code);
    }
    if (h <= s.SWIMHEIGHT) {
        if (a == ActionSwim && PlayerRigHas(ActionSwimStand)) ChangeAction(ActionSwimStand);
        if (a == ActionSwimDive && PlayerRigHas(ActionSwimDiveStand)) ChangeAction(ActionSwimDiveStand);
    }
    if (h > s.SWIMHEIGHT && h < s.NOSWIMHEIGHT) {
        if (a == ActionSwim || a == ActionSwimStand || a == ActionSwimDive || a == ActionSwimDiveStand)
            ChangeAction(ActionSwimStand);
        else if (a != ActionSwimDown && !ActionBetween(a, ActionJump, LastBlowDeadLandAction) &&
                 a != ActionDead)
            ChangeAction(ActionStand);
    }
    EndFinishedAction();
}

}  // namespace

void SelectAction(PlayerFrameType&) {
    CharacterItemType* c = PlayerRecord();
    if (!c) return;
    const bool controlled = Controlled(*c);
    const int32_t a = PlayerPose.Action;
    if (KeyHeld(KeyMouseRight) && controlled && !ActionBetween(a, ActionSwim, ActionSwimDiveStand) &&
        c->Attached == 0 && c->Fatigue >= 0.3f * c->FatigueMax)
        StartJump(*c);
    if (KeyHeld(KeyMouseRight) && controlled &&
        (PlayerPose.Action == ActionSwim || PlayerPose.Action == ActionSwimStand) && c->Attached == 0) {
        ReleaseKey(KeyMouseRight);
        if (PlayerRigHas(ActionSwimDown)) SetPlayerAction(ActionSwimDown);
    }
    const int32_t arrows = HeldArrowCount();
    const bool stepTenRuns = arrows == 0 || !controlled || c->Attached != 0;
    if (arrows == 1 && controlled && c->Attached == 0) {
        const int32_t arrow =
            KeyHeld(KeyUp) ? KeyUp : KeyHeld(KeyDown) ? KeyDown : KeyHeld(KeyLeft) ? KeyLeft : KeyRight;
        OneArrow(*c, arrow);
    } else if (stepTenRuns) {
        const int32_t now = PlayerPose.Action;
        if (!ActionBetween(now, ActionJump, LastBlowDeadLandAction) && now != ActionSwimDown &&
            now != ActionDead)
            NoArrow(*c);
    }
}

// ---- Action states and animation ---------------------------------------------------------------

namespace {

// The heavy rifle's own model winds down while the fire button is up, then rests on its
// idle animation.
void WindDownHeavyRifle(CharacterItemType& c) {
    const CharacterBowItemType* bow = BowEntryOf(c);
    if (!bow || bow->MeshRows.empty()) return;
    const int32_t model = bow->MeshRows[0];
    const int32_t windDown = bow->FireOutAnimation, idle = bow->FireInAnimation;
    if (windDown < 0 || c.BowAnimation == idle) return;
    if (c.BowAnimation != windDown) {
        Sound.StopBankSound(FXBank, c.WeaponSound3);
        Sound.PlayBankSound(FXBank, c.WeaponSound2, {.Loop = true});
        c.BowAnimation = windDown;
        c.BowAnimationTime = 0;
    }
    AdvanceGunModel(c, model);
    if (std::fabs(c.BowAnimationTime - Mesh.GetAnimationLength(model, windDown)) < 0.01f) {
        c.BowAnimation = idle;
        c.BowAnimationTime = 0;
    }
}

// The fire button is up: bursts start over, the heavy rifle winds down and the guns'
// attacks end.
void FireButtonUp(CharacterItemType& c) {
    if (KeyHeld(KeyMouseLeft) || !c.WeaponDrawn) return;
    c.AmmoSpent = 0;
    c.FirstShot = true;
    const int32_t a = PlayerPose.Action;
    // Any heavy-rifle code with the weapon drawn but its attack.
    if (a >= ActionStandWeapon && a <= LastRunWeaponAction &&
        (a - ActionStandWeapon) % WeaponClassCount == WeaponClassHeavyRifle &&
        a != ActionAttackWeapon + WeaponClassHeavyRifle) {
        WindDownHeavyRifle(c);
        return;
    }
    const bool ended = PlayerAnimationEnded();
    uint8_t stand = 0;
    if (a == ActionAttackWeapon + WeaponClassRifle || a == ActionAttackWeapon + WeaponClassHeavyRifle)
        stand = uint8_t(a - ActionAttackWeapon + ActionStandWeapon);
    else if (ActionBetween(a, ActionAttackWeapon + WeaponClassLauncher,
                           ActionAttackWeapon + WeaponClassSniper) &&
             ended)
        stand = uint8_t(a - ActionAttackWeapon + ActionStandWeapon);
    if (stand == 0) return;
    SetPlayerAction(stand);
    c.ShotTimer = 0;
    c.ShotCountdown = 0;
}

void CastRod() {
    if (MouseButton != 1 || !PlayerFishing.RodEquipped) return;
    SetPlayerAction(ActionUseFishingRod);
    PlayerFishing.Active = true;
    PlayerFishing.State = 1;
    PlayerFishing.Bait.Position = VectorAdd(PlayerPose.Position, Vector3(0, 1.5f, 0));
    Vector3Type v = VectorHorizontalNormal(PlayerPose.Forward);
    v.y = 0.707f;
    PlayerFishing.BaitVelocity = v;
    PlayerFishing.ReelSoundLevel = 0;
}

// The level of detail the player is drawn at: that of distance 1 (the player is always
// there); whether its frames are baked.
bool PlayerFramesBaked(const CharacterItemType& c) {
    if (c.LegsMesh < 0 || c.LegsMesh >= int32_t(CharacterMeshLegsList.size())) return false;
    return LegsFramesBaked(CharacterMeshLegsList[size_t(c.LegsMesh)], /*distance=*/1.0f);
}

void AnimateRig(const CharacterItemType& c, float& oldTime) {
    const SystemSettingsType& s = SystemSettings;
    float step = PlayerMove.SpeedFactor * TimeScale * c.AnimationFactor;
    if (s.WALKSPEEDMODE == 1) step *= PlayerMove.WalkImpulse;
    float factor = 1;
    if (IsWalkAction(PlayerPose.Action) || IsRunAction(PlayerPose.Action))
        factor = s.STATSPEED[0] + (s.STATSPEED[1] - s.STATSPEED[0]) * c.Attributes[0] / 100.0f;
    oldTime = PlayerPose.AnimationTime;
    const float height = PlayerPose.Position.y;
    Model.AnimateModel(PlayerRig(), PlayerPose, PlayerFramesBaked(c), c.Scale * c.MoveFactor, step * factor);
    PlayerPose.Position.y = height;  // root motion never changes the height
}

int32_t FootstepSound(const CharacterItemType& c) { return StandingSound(c, FixedSounds.StepGrass); }

// An idle variant by a draw below 100: a fifth each of the three variants the rig has,
// else the base stand; always a restart.
void NextStand(uint8_t base, uint8_t first, uint8_t second, uint8_t third) {
    const int32_t r = FrameRandomInt(100);
    uint8_t code = base;
    if (r < 20)
        code = first;
    else if (r < 40)
        code = second;
    else if (r < 60)
        code = third;
    SetPlayerAction(PlayerRigHas(code) ? code : base);
}

void FollowUps(const PlayerFrameType& f, const CharacterItemType& c, float oldTime, const Vector3Type& tilt) {
    const int32_t a = PlayerPose.Action;
    const SystemSettingsType& s = SystemSettings;
    if (IsWalkAction(a) || IsRunAction(a)) {
        const float half = Model.GetPoseAnimationLength(PlayerRig(), PlayerPose) / 2;
        const float now = PlayerPose.AnimationTime;
        if (now < oldTime || (oldTime <= half && half < now)) PlayEffect(FootstepSound(c));
        return;
    }
    const int32_t weapon = ActionBetween(a, ActionStandWeapon, LastStandWeaponAction)
                               ? (a - ActionStandWeapon) % WeaponClassCount
                               : -1;
    switch (a) {
    case ActionLadderUp:
        PlayerPose.Position.y += f.Dt * LadderClimbSpeed;
        return;
    case ActionLadderDown:
        PlayerPose.Position.y -= f.Dt * LadderClimbSpeed;
        return;
    case ActionSwimDown:
        if (PlayerAnimationEnded()) {
            SetPlayerAction(ActionSwimDiveStand);
            PlayerPose.Position.y = s.SWIMHEIGHT - DiveDepth;
        } else {
            PlayerPose.Position.y = s.SWIMHEIGHT;
        }
        return;
    case ActionSwimDive: {
        const float step = VectorLength(VectorSubtract(PlayerPose.Position, PlayerPose.PreviousPosition));
        PlayerPose.Position = VectorAdd(PlayerPose.PreviousPosition, VectorScale(tilt, step));
        return;
    }
    default:
        break;
    }
    if (!PlayerAnimationEnded()) return;
    if (a == ActionStand)
        NextStand(ActionStand, ActionStandA, ActionStandB, ActionStandC);
    else if (ActionBetween(a, ActionStandA, ActionStandC) || a == ActionJumpLand || a == ActionBlowLand ||
             FamilyWeaponClass(a, FamilyPutAway) >= 0)
        SetPlayerAction(ActionStand);
    else if (weapon >= 0 && a < ActionStandWeapon + WeaponClassCount)
        NextStand(uint8_t(a), uint8_t(ActionStandWeapon + WeaponClassCount + weapon),
                  uint8_t(ActionStandWeapon + 2 * WeaponClassCount + weapon),
                  uint8_t(ActionStandWeapon + 3 * WeaponClassCount + weapon));
    else if (weapon >= 0)
        SetPlayerAction(uint8_t(98 + weapon));
    else if (FamilyWeaponClass(a, FamilyDraw) >= 0)
        SetPlayerAction(uint8_t(98 + FamilyWeaponClass(a, FamilyDraw)));
    else if (FamilyWeaponClass(a, FamilyJumpLand) >= 0)
        SetPlayerAction(uint8_t(98 + FamilyWeaponClass(a, FamilyJumpLand)));
    else if (FamilyWeaponClass(a, FamilyBlowLand) >= 0)
        SetPlayerAction(uint8_t(98 + FamilyWeaponClass(a, FamilyBlowLand)));
}

}  // namespace

void AnimatePlayer(PlayerFrameType& f) {
    CharacterItemType* c = PlayerRecord();
    if (!c) return;
    FireButtonUp(*c);
    CastRod();
    const Vector3Type d = CameraDirection();
    const Vector3Type flat = VectorHorizontalNormal(d);
    const Vector3Type tilt = VectorNormalize(VectorAdd(d, Vector3(0, 0.25f, 0)));
    PlayerPose.PreviousPosition = PlayerPose.Position;
    if (c->Health > 0) {
        if (CameraPositionMode == 0) PlayerPose.Forward = flat;
        if (CameraPositionMode == 2) PlayerPose.Forward = VectorNegate(flat);
    }
    float oldTime = 0;
    AnimateRig(*c, oldTime);
    FollowUps(f, *c, oldTime, tilt);
}
