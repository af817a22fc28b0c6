// Shots and melee: what the fire button does with the weapon in hand, once a frame after
// the collision step.
//
// Swords, bows and crossbows only start their attack action: what a blow or an arrow does
// to a target is not decided here (the action's animation and the character update own
// it). Rifles and sniper rifles fire traced shots in bursts: the first shot of an attack
// traces at once, then every ShotCountdownStart-th shot; the shots between show only the
// muzzle flash and the tracer. The heavy rifle's own model spins up (FireIn) before it may
// fire, fires while its loop (FireLoop) runs and drains its ammunition by time; a press
// during the wind-down (FireOut, run by the animation step while the button is up) picks
// the spin-up up at the matching point, sound included. Launchers and howitzers fire once
// per click: they take one unit and raise the player's EVENT_ATTACK, whose handler makes
// the projectile.
//
// Whenever an ammunition row runs out it is removed at once and the inventory panel is held
// within the shorter inventory by the one panel clamp.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRandom.h"
#include "base/UnitRowWatch.h"
#include "base/UnitUtils.h"
#include "game/UnitMotion.h"
#include "game/UnitPlayer_local.h"
#include "graphics/UnitMesh.h"
#include "render/UnitInterface.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitCameraControl.h"
#include "world/UnitCharacterPoint.h"
#include "world/UnitEffects.h"
#include "world/UnitShots.h"

namespace {

constexpr float MuzzleForward = 0.85f;  // the effects' start ahead of and below the zoom view's eye
constexpr float MuzzleDrop = -0.4f;
constexpr float AimJitter = 0.02f;       // the spread of each aim component
constexpr float AimMuzzleShare = 0.4f;   // the barrel's own direction in the aim ...
constexpr float AimViewShare = 0.6f;     // ... and the view's
constexpr float AimTurn = 0.05f;         // radians about the vertical
constexpr float TracerReach = 2.0f;      // the tracer starts up to this far beyond the flash
constexpr float HeavyRifleUnitsPerSecond = 60.0f;
constexpr float AnimationEndTolerance = 0.01f;
constexpr uint8_t ZoomView = 3;  // ViewMode
constexpr uint8_t FreeLook = 6;  // CameraLookMode
// CameraPositionMode at an object or following at an angle: the aim leans on the facing.
constexpr uint8_t FirstFacingCamera = 3, LastFacingCamera = 5;

// Runs of action codes, both ends included.
struct ActionSpanType {
    uint8_t First, Last;
};
using ActionSpans = std::initializer_list<ActionSpanType>;
bool Within(int32_t action, ActionSpans spans) {
    return std::any_of(spans.begin(), spans.end(),
                       [action](const ActionSpanType& s) { return ActionBetween(action, s.First, s.Last); });
}

// Ladders, the water, jumps, blows and landings, drawing and putting away, death: no burst
// runs on through them, and the heavy rifle, launcher and howitzer do not fire.
const ActionSpans Occupied = {{ActionLadderUp, LastBlowDeadLandAction},
                              {ActionGetWeapon, LastPutWeaponAction},
                              {ActionDead, ActionDead}};
// The codes in which a rifle or a sniper rifle fires no shot. The rifle's runs end at the
// heavy rifle's landing and the rifle's own put-away, the sniper's at the last landing and
// the last put-away: kept as the game has always had them.
const ActionSpans RifleBusy = {{ActionLadderUp, ActionJumpLand + WeaponClassHeavyRifle},
                               {ActionGetWeapon, ActionPutWeapon + WeaponClassRifle},
                               {ActionDead, ActionDead}};
const ActionSpans SniperBusy = {{ActionLadderUp, LastJumpLandAction},
                                {ActionGetWeapon, LastPutWeaponAction},
                                {ActionDead, ActionDead}};

// The armed stand of the class or one of its idle variants (98 + c, 108 + c, 118 + c, 128 + c).
bool IsArmedStand(int32_t action, uint8_t weaponClass) {
    return ActionBetween(action, ActionStandWeapon, LastStandWeaponAction) &&
           (action - ActionStandWeapon) % WeaponClassCount == weaponClass;
}

uint8_t AttackCode(uint8_t weaponClass) { return uint8_t(ActionAttackWeapon + weaponClass); }

// An attack begins: the action from its start and a fresh burst.
void BeginAttack(CharacterItemType& c, uint8_t weaponClass) {
    SetPlayerAction(AttackCode(weaponClass));
    c.ShotTimer = 0;
    c.ShotCountdown = 0;
}

// The click is used up: the fire button must be pressed again.
void TakeShotClick() {
    MouseButton = 0;
    ReleaseKey(KeyMouseLeft);
}

void PlayWeaponSound(int32_t sound, bool loop, int32_t position = 0) {
    Sound.PlayBankSound(FXBank, sound, {.Loop = loop, .Force = true, .Position = position});
}

// The first inventory row of the weapon's ammunition, -1 none.
int32_t AmmunitionRow(const CharacterItemType& c) {
    for (size_t i = 0; i < c.Inventory.size(); ++i)
        if (c.Inventory[i].Item == c.AmmoItem) return int32_t(i);
    return -1;
}

// Takes n units from the row; a row that runs out goes at once. True while it still holds
// some.
bool Spend(CharacterItemType& c, int32_t row, int32_t n) {
    InventoryItemType& r = c.Inventory[size_t(row)];
    r.Count = SubtractSaturated(r.Count, n);
    if (r.Count > 0) return true;
    EraseInventoryRow(c.Inventory, row);
    ClampInventoryPanel(int32_t(c.Inventory.size()));
    return false;
}

// One unit for one shot: true when the shot may fire. A weapon that needs no ammunition
// always may; without a row of it, or with an empty one, it may not.
bool TakeOneUnit(CharacterItemType& c) {
    if (c.AmmoItem < 0) return true;
    const int32_t row = AmmunitionRow(c);
    if (row < 0) return false;
    const bool loaded = c.Inventory[size_t(row)].Count > 0;
    Spend(c, row, 1);
    return loaded;
}

// The heavy rifle's drain: 60 units a second while it fires, one more for the first shot
// after the button came down; whole units leave the row, the fraction is owed. The frame
// that empties the row does not fire.
bool DrainHeavyRifle(CharacterItemType& c, float dt) {
    const int32_t row = AmmunitionRow(c);
    if (row < 0) return false;
    const bool loaded = c.Inventory[size_t(row)].Count > 0;
    c.AmmoSpent += dt * HeavyRifleUnitsPerSecond;
    if (c.FirstShot) {
        c.FirstShot = false;
        c.AmmoSpent += 1;
    }
    int32_t n = 0;
    if (c.AmmoSpent >= 1) {
        n = int32_t(std::floor(c.AmmoSpent));
        c.AmmoSpent -= float(n);
    }
    return Spend(c, row, n) && loaded;
}

// The muzzle: the point "Barrel" of the player's posed character (the player's position
// and +z when the rig has none).
void Muzzle(Vector3Type& position, Vector3Type& direction) {
    CharacterPointType found;
    Vector3Type up;
    position = PlayerPose.Position;
    GetCharacterPoint(PlayerInstance, "Barrel", /*kind=*/-1, found, up, direction, position, /*index=*/-1);
}

float Jitter() { return (FrameRandom() - 0.5f) * AimJitter; }

// The shot's start and direction: the muzzle, aimed between the barrel and the view (the
// character's facing in the cameras that follow it at an angle, else the camera's
// direction), jittered and turned a little about the vertical.
void Aim(const PlayerFrameType& f, Vector3Type& P, Vector3Type& D) {
    Muzzle(P, D);
    const Vector3Type V = CameraPositionMode >= FirstFacingCamera && CameraPositionMode <= LastFacingCamera
                                ? PlayerPose.Forward : f.EyeDirection;
    D.y = V.y + Jitter();
    D.x = Jitter() + AimMuzzleShare * D.x + AimViewShare * V.x;
    D.z = Jitter() + AimMuzzleShare * D.z + AimViewShare * V.z;
    D = VectorNormalize(VectorRotateAxis(D, VerticalAxis, AimTurn));
}

// The shot's hit handlers may add characters (CharacterList moves, and `c` with it) or load
// another world: answers the player's record as it stands after them, nullptr when the
// shot's world is gone.
CharacterItemType* Trace(const Vector3Type& P, const Vector3Type& D, const CharacterItemType& c,
                         int32_t clipSlot) {
    const uint32_t generation = MapGeneration;
    TraceShot({.Start = P,
               .Direction = D,
               .Damage = c.WeaponDamage,
               .ShooterIndex = PlayerInstance,
               .ClipSlot = clipSlot});
    return MapGeneration == generation ? PlayerRecord() : nullptr;
}

void Effect(uint8_t kind, const Vector3Type& at, const Vector3Type& D, const PlayerFrameType& f) {
    SpawnFX(kind, at, D, f.EyeUp);
}

// The muzzle flash and the tracer a little beyond it along `onward`; in the zoom view both
// start just ahead of and below the eye, where the gun would be.
void MuzzleEffects(Vector3Type P, const Vector3Type& D, const Vector3Type& onward, const PlayerFrameType& f) {
    if (ViewMode == ZoomView) {
        P = VectorAdd(P, VectorScale(D, MuzzleForward));
        P.y += MuzzleDrop;
    }
    Effect(FXShot01, P, D, f);
    P = VectorAdd(P, VectorScale(onward, TracerReach * FrameRandom()));
    Effect(FXLine01, P, D, f);
}

// ---- Rifle and sniper rifle ----------------------------------------------------------------

void FireRifle(const PlayerFrameType& f, CharacterItemType& c, uint8_t weaponClass, ActionSpans busy) {
    if (c.ShotTimer > 0) return;
    c.ShotCountdown -= 1;
    CharacterItemType* shooter = &c;  // where the record stands after the trace
    if (!Within(PlayerPose.Action, busy)) {
        if (!TakeOneUnit(c)) {
            TakeShotClick();
        } else {
            if (IsArmedStand(PlayerPose.Action, weaponClass)) BeginAttack(c, weaponClass);
            Vector3Type P, D;
            Aim(f, P, D);
            PlayWeaponSound(c.WeaponSound3, /*loop=*/false);
            if (ViewMode == ZoomView) P = f.EyePosition, D = f.EyeDirection;
            if (c.ShotCountdown <= 0 && !(shooter = Trace(P, D, c, ClipSlotRifleTrace))) return;
            MuzzleEffects(P, D, D, f);
            shooter->ShotTimer += shooter->ShotInterval;
        }
    }
    if (shooter->ShotCountdown <= 0) shooter->ShotCountdown = shooter->ShotCountdownStart;
}

// ---- Heavy rifle --------------------------------------------------------------------------

// The gun's own model: a press during the wind-down resumes the spin-up at the point that
// matches what is left of the spin, its sound from the same fraction of its length; a
// finished spin-up becomes the firing loop with its looping sound.
void SpinHeavyRifle(CharacterItemType& c, const CharacterBowItemType& gun, int32_t model, float t0) {
    const int32_t spinUp = gun.FireInAnimation, windDown = gun.FireOutAnimation, spin = gun.FireLoopAnimation;
    if (spinUp < 0) return;
    bool resumed = false;
    if (windDown >= 0 && c.BowAnimation == windDown) {
        const float length = Mesh.GetAnimationLength(model, windDown);
        const float f = length > 0 ? std::clamp(1 - c.BowAnimationTime / length, 0.0f, 1.0f) : 0.0f;
        Sound.StopBankSound(FXBank, c.WeaponSound2);
        PlayWeaponSound(c.WeaponSound1, /*loop=*/false, Sound.GetSoundPositionAt(FXBank, c.WeaponSound1, f));
        c.BowAnimation = spinUp;
        c.BowAnimationTime = Mesh.GetAnimationLength(model, spinUp) * f;
        resumed = true;
    }
    if (c.BowAnimation != spinUp) return;
    if (t0 == 0 && !resumed) PlayWeaponSound(c.WeaponSound1, /*loop=*/false);
    if (std::fabs(c.BowAnimationTime - Mesh.GetAnimationLength(model, spinUp)) < AnimationEndTolerance) {
        c.BowAnimation = spin;
        c.BowAnimationTime = 0;
        PlayWeaponSound(c.WeaponSound3, /*loop=*/true);
    }
}

// A gun whose item has a spin-up fires only while its firing loop runs.
bool SpunUp(const CharacterItemType& c, const CharacterBowItemType* gun) {
    if (!gun || gun->Item < 0 || gun->Item >= int32_t(GroundItemList.size())) return true;
    const ItemItemType& item = GroundItemList[size_t(gun->Item)];
    return item.FireInAnimation < 0 || c.BowAnimation == item.FireLoopAnimation;
}

void FireHeavyRifle(const PlayerFrameType& f, CharacterItemType& c) {
    if (Within(PlayerPose.Action, Occupied)) return;
    if (IsArmedStand(PlayerPose.Action, WeaponClassHeavyRifle)) BeginAttack(c, WeaponClassHeavyRifle);
    Vector3Type P, D;
    Aim(f, P, D);
    const CharacterBowItemType* gun = BowEntryOf(c);
    const int32_t model = gun && !gun->MeshRows.empty() ? gun->MeshRows[0] : -1;
    const float t0 = c.BowAnimationTime;
    if (gun) {
        AdvanceGunModel(c, model);
        SpinHeavyRifle(c, *gun, model, t0);
    }
    if (!SpunUp(c, gun) || c.ShotTimer > 0) return;
    if (c.AmmoItem >= 0 && !DrainHeavyRifle(c, f.Dt)) {
        TakeShotClick();
        return;
    }
    c.ShotCountdown -= 1;
    Vector3Type unused;
    Muzzle(P, unused);  // the spun model moved the barrel; the aim stays
    if (ViewMode == ZoomView) P = f.EyePosition, D = f.EyeDirection;
    CharacterItemType* shooter = &c;  // where the record stands after the trace
    if (c.ShotCountdown <= 0 && !(shooter = Trace(P, D, c, ClipSlotHeavyRifleTrace))) return;
    MuzzleEffects(P, D, ViewMode == ZoomView ? D : PlayerPose.Forward, f);
    shooter->ShotTimer += shooter->ShotInterval;
    if (shooter->ShotCountdown <= 0) shooter->ShotCountdown = shooter->ShotCountdownStart;
}

// ---- Launcher and howitzer ------------------------------------------------------------------

void FireLauncher(CharacterItemType& c, uint8_t weaponClass) {
    if (c.ShotTimer > 0 || PlayerPose.Action == AttackCode(weaponClass)) return;
    // One shot a click, also while the player walks: the click and the arrows are taken.
    TakeShotClick();
    for (const int32_t arrow : {KeyLeft, KeyUp, KeyRight, KeyDown}) ReleaseKey(arrow);
    if (Within(PlayerPose.Action, Occupied) || c.AmmoItem < 0) return;
    if (!TakeOneUnit(c)) return;
    BeginAttack(c, weaponClass);
    PlayWeaponSound(c.WeaponSound3, /*loop=*/false);
    RunCharacterEvent(PlayerCharacter, CharacterEventAttack, FirstPlacement(PlayerCharacter));
}

}  // namespace

void UpdatePlayerShots(const PlayerFrameType& f) {
    CharacterItemType* c = PlayerRecord();
    const int32_t a = PlayerPose.Action;
    if (!c || !KeyHeld(KeyMouseLeft) || (ViewMode != 0 && ViewMode != ZoomView) || CameraLookMode == FreeLook ||
        !c->WeaponDrawn || ActionBetween(a, ActionSwim, LastBlowDeadLandAction) || c->Health <= 0)
        return;
    c->ShotTimer -= f.Dt;
    if (Within(a, Occupied)) c->ShotTimer = c->ShotCountdown = 0;
    const uint8_t weaponClass = c->HeldWeaponClass;
    switch (weaponClass) {
    case WeaponClassSwordShort:
    case WeaponClassSwordLongTwo:
    case WeaponClassSwordLongOne:
    case WeaponClassBow:
    case WeaponClassCrossbow:
        if (a != AttackCode(weaponClass)) SetPlayerAction(AttackCode(weaponClass));
        break;
    case WeaponClassRifle:
        FireRifle(f, *c, weaponClass, RifleBusy);
        break;
    case WeaponClassHeavyRifle:
        FireHeavyRifle(f, *c);
        break;
    case WeaponClassLauncher:
    case WeaponClassHowitzer:
        FireLauncher(*c, weaponClass);
        break;
    case WeaponClassSniper:
        FireRifle(f, *c, weaponClass, SniperBusy);
        break;
    default:  // a class outside the table (a damaged save): nothing fires
        break;
    }
}
