// The behaviour step: what a character's behaviour mode (set by the scripts' AI commands)
// does in one update of a placement in free motion: stand idle, shoot at a target standing
// or running, watch it, walk a distance, turn by an angle, follow, face or wander. Armed
// characters fire their firearms with muzzle flashes, shot lines and sounds; one shot in
// ShotCountdownStart is traced through the world, and a shot that would hit something else
// first holds the fire for a while.
//
// The mode's target is a placed character (target kind 1); without one (kind 1 naming no
// placed character included) the target point is the character's own position.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRandom.h"
#include "base/UnitUtils.h"
#include "game/UnitCharacters_local.h"
#include "game/UnitMotion.h"
#include "game/UnitPlayer.h"
#include "script/UnitEvents.h"
#include "world/UnitCharacterPoint.h"
#include "world/UnitCollision.h"
#include "world/UnitEffects.h"
#include "world/UnitObjectLinks.h"
#include "world/UnitShots.h"

namespace {

// The behaviour modes (ScriptedAction).
constexpr int32_t ModeIdle = 0, ModeStandShoot = 1, ModeRunShoot = 2, ModeWatch = 3, ModeWalk = 4, ModeTurn = 5,
                  ModeFollow = 6, ModeFace = 7, ModeWander = 8;
constexpr uint8_t TargetsCharacter = 1;  // AiMode: the behaviour aims at a placed character

constexpr float HoldFireTime = 3.0f;  // seconds a blocked line of fire holds the shooter
constexpr float ShotSoundRange = 100.0f;
constexpr int32_t ShotSoundsPerUpdate = 2;
constexpr float AimHeight = 1.25f;     // above the target's position
constexpr float AimScatter = 0.05f;    // per component of the aim direction
constexpr float LeastFacing = 0.9f;    // cosine between the heading and the target for a shot
constexpr float WanderTurn = 0.025f;   // radians per update, not scaled by time
constexpr float WanderHeight = 0.4f;   // above the ground a wanderer turns back
constexpr float FollowWalkFactor = 1.5f;  // follow: walk within this many far distances, else run

bool IsFirearm(uint8_t weaponClass) { return weaponClass >= WeaponClassRifle && weaponClass <= WeaponClassSniper; }

// Actions change only while no jump, landing, blow or dead landing (19 to 73) runs.
void Act(PoseStateType& pose, int32_t action) {
    if (ActionBetween(pose.Action, ActionJump, LastBlowDeadLandAction)) return;
    SetPoseAction(pose, uint8_t(action));
}

uint8_t ArmedAction(const CharacterItemType& c, uint8_t base) { return uint8_t(base + c.HeldWeaponClass); }

struct TargetType {
    Vector3Type Point;
    bool Dead = false;
};

// The target point: the aimed-at placement's position (PlayerPose for the player's
// character), else the pose's own position.
TargetType TargetOf(const CharacterItemType& c, const PoseStateType& pose) {
    TargetType t;
    t.Point = pose.Position;
    if (c.AiMode != TargetsCharacter) return t;
    const CharacterItemType* target = PlacedCharacter(c.AiTarget);
    if (!target) return t;  // no placed character behind the row: no target
    t.Point = LivePose(c.AiTarget)->Position;
    t.Dead = target->Health <= 0;
    return t;
}

// What a mode does before it runs (the pose of an idle or lost target), and whether the
// mode ended here.
bool CheckTarget(CharacterItemType& c, PoseStateType& pose, int32_t mode, const TargetType& t) {
    if (mode == ModeIdle) {
        if (!c.WeaponDrawn)
            Act(pose, ActionStand);
        else if (IsFirearm(c.HeldWeaponClass))
            Act(pose, ArmedAction(c, ActionStandWeapon));
        return false;
    }
    if (!t.Dead) return false;
    if (mode >= ModeStandShoot && mode <= ModeWatch) {
        c.ScriptedAction = ModeIdle;
        if (IsFirearm(c.HeldWeaponClass)) Act(pose, ArmedAction(c, ActionStandWeapon));
        return true;
    }
    if (mode >= ModeFollow && mode <= ModeWander) {
        c.ScriptedAction = ModeIdle;
        Act(pose, ActionStand);
        return true;
    }
    return false;
}

void CountDown(float& value, float by) { value = std::max(0.0f, value - by); }

struct ShotType {
    bool Traced = false;
    uint8_t HitKind = ShotHitNothing;
    int32_t HitIndex = -1;
    Vector3Type Hit;
};

ShotType Trace(int32_t i, const CharacterItemType& c, const Vector3Type& from, const Vector3Type& D, bool test) {
    const ShotHitType hit = TraceShot({.Start = from,
                                       .Direction = D,
                                       .Damage = c.WeaponDamage,
                                       .ShooterIndex = i,
                                       .ClipSlot = ClipSlotRifleTrace,
                                       .NoDamage = test});
    return {.Traced = true, .HitKind = hit.Kind, .HitIndex = hit.Index, .Hit = hit.Point};
}

// Something other than the target nearer in the line of fire holds the fire; the terrain
// never does.
void HoldTest(CharacterItemType& c, const ShotType& s, const Vector3Type& from, const Vector3Type& T) {
    if (!s.Traced) return;
    const uint8_t kind = s.HitKind == ShotHitTerrain ? ShotHitNothing : s.HitKind;
    const bool other = (kind != ShotHitNothing && kind != c.AiMode) || (s.HitIndex >= 0 && s.HitIndex != c.AiTarget);
    if (other && VectorLength(VectorSubtract(T, from)) > VectorLength(VectorSubtract(s.Hit, from)))
        c.Control.AiParam1 = HoldFireTime;
}

// The shot's sound, by the shooter's distance from the camera; two are heard per update.
void ShotSound(const CharacterItemType& c, const PoseStateType& pose, CharacterFrameType& f) {
    const float d = VectorLength(VectorSubtract(pose.Position, f.CameraPosition));
    if (d >= ShotSoundRange) return;
    if (++f.ShotSounds > ShotSoundsPerUpdate) return;
    Vector3Type flat = VectorSubtract(pose.Position, f.CameraPosition);
    flat.y = 0;
    const Vector3Type v = InParentFrame(f.CameraDirection, f.CameraUp, VectorNormalize(flat));
    Sound.PlayBankSoundAt(FXBank, c.WeaponSound3, {.From = v, .Attenuation = d / ShotSoundRange * 100});
}

// One shot at T. test: the hold ran out in this very update, so the shot only tests the
// line of fire (when it is the traced one) and shows and sounds nothing.
void Fire(int32_t i, const Vector3Type& T, bool test, CharacterFrameType& f) {
    CharacterItemType* c = PlacedCharacter(i);
    PoseStateType* pose = LivePose(i);
    c->ShotTimer = c->ShotInterval;
    c->ShotCountdown -= 1;
    CharacterPointType found;
    Vector3Type up, forward, M = pose->Position;
    GetCharacterPoint(i, "BARREL", CharacterPointBody, found, up, forward, M, /*index=*/-1);
    Vector3Type D = VectorNormalize(VectorSubtract(VectorAdd(T, Vector3(0, AimHeight, 0)), M));
    D.x += (FrameRandom() - 0.5f) * AimScatter;
    D.y += (FrameRandom() - 0.5f) * AimScatter;
    D.z += (FrameRandom() - 0.5f) * AimScatter;
    D = VectorNormalize(D);
    const bool traced = c->ShotCountdown <= 0;
    ShotType shot;
    if (test) {
        if (traced) shot = Trace(i, *c, M, D, /*test=*/true);
    } else {
        if (traced) {
            shot = Trace(i, *c, M, D, /*test=*/false);
            // The hit's handlers may have changed the tables.
            if (!(c = PlacedCharacter(i)) || !(pose = LivePose(i))) return;
        }
        SpawnFX(FXShot01, M, D, f.CameraUp);
        M = VectorAdd(M, VectorScale(D, 2 * FrameRandom()));
        SpawnFX(FXLine02, M, D, f.CameraUp, {.Size = 0.5f});
    }
    HoldTest(*c, shot, M, T);
    if (!test) ShotSound(*c, *pose, f);
    if (c->ShotCountdown <= 0) c->ShotCountdown = c->ShotCountdownStart;
}

void Shoot(int32_t i, const TargetType& t, bool running, CharacterFrameType& f) {
    CharacterItemType& c = *PlacedCharacter(i);
    PoseStateType& pose = *LivePose(i);
    const float held = c.Control.AiParam1;
    CountDown(c.Control.AiParam1, f.Dt);
    if (IsFirearm(c.HeldWeaponClass)) {
        if (running)
            Act(pose, ArmedAction(c, ActionRunWeapon));
        else
            Act(pose, ArmedAction(c, c.Control.AiParam1 == 0 ? ActionAttackWeapon : ActionStandWeapon));
    }
    const Vector3Type u = TurnTowardPoint(pose, t.Point, f.Dt).Toward;
    CountDown(c.ShotTimer, f.Dt);
    const float facing = VectorDot(pose.Forward, u);
    if (IsFirearm(c.HeldWeaponClass) && c.ShotTimer == 0 && facing >= LeastFacing && c.Control.AiParam1 == 0)
        Fire(i, t.Point, /*test=*/!running && held > 0, f);
}

void WalkDistance(int32_t i, float walked) {
    CharacterItemType& c = *PlacedCharacter(i);
    PoseStateType& pose = *LivePose(i);
    const bool walk = c.Control.AiFlag != 0;
    if (!c.WeaponDrawn)
        Act(pose, walk ? ActionWalkF : ActionRunF);
    else if (IsFirearm(c.HeldWeaponClass))
        Act(pose, ArmedAction(c, walk ? ActionWalkWeapon : ActionRunWeapon));
    c.Control.AiParam1 -= walked;
    if (c.Control.AiParam1 > 0) return;
    c.ScriptedAction = ModeIdle;
    c.Control.AiParam1 = 0;
    if (!c.WeaponDrawn)
        Act(pose, ActionStand);
    else if (IsFirearm(c.HeldWeaponClass))
        Act(pose, ArmedAction(c, ActionStandWeapon));
    RunCharacterEvent(MapCharacterList[size_t(i)].Character, CharacterEventDone, i);
}

void TurnByAngle(int32_t i, float dt) {
    CharacterItemType& c = *PlacedCharacter(i);
    PoseStateType& pose = *LivePose(i);
    if (!c.WeaponDrawn)
        Act(pose, ActionStand);
    else if (IsFirearm(c.HeldWeaponClass))
        Act(pose, ArmedAction(c, ActionStandWeapon));
    float& left = c.Control.AiParam1;
    const float most = CharacterTurnRate * dt;
    const float step = std::fabs(left) <= most ? left : std::copysign(most, left);
    left = std::fabs(left) <= most ? 0.0f : left - step;
    Vector3Type forward = VectorRotateAxis(pose.Forward, Vector3(0, 1, 0), step);
    forward.y = 0;
    pose.Forward = VectorNormalize(forward);
    if (left != 0) return;
    c.ScriptedAction = ModeIdle;
    const float grid = c.Control.AiParam2;
    if (grid > 0) {
        const float heading = DirectionAngle(pose.Forward.x, pose.Forward.z);
        const float snapped = float(RoundHalfEven(double(heading) / grid)) * grid;
        float s = 0, co = 1;
        SinCosDegrees(snapped, s, co);
        pose.Forward = Vector3(s, 0, co);
    }
    RunCharacterEvent(MapCharacterList[size_t(i)].Character, CharacterEventDone, i);
}

void Wander(CharacterItemType& c, PoseStateType& pose, const TargetType& t, float groundHeight) {
    if (pose.Action == ActionStand) SetPoseAction(pose, ActionWalkF);
    if (pose.Action != ActionWalkF) return;
    pose.Forward.y = 0;
    pose.PreviousPosition = pose.Position;
    if (pose.Position.y - groundHeight < WanderHeight ||
        VectorLength(VectorSubtract(pose.Position, t.Point)) > c.Control.AiParam1)
        pose.Forward = VectorNormalize(VectorRotateAxis(pose.Forward, Vector3(0, 1, 0), WanderTurn));
}

}  // namespace

void RunBehaviourStep(int32_t i, float walked, float groundHeight, CharacterFrameType& f) {
    CharacterItemType* c = PlacedCharacter(i);
    if (!c) return;
    PoseStateType& pose = *LivePose(i);
    const int32_t mode = c->ScriptedAction;
    const TargetType t = TargetOf(*c, pose);
    if (CheckTarget(*c, pose, mode, t)) return;
    switch (mode) {
    case ModeStandShoot:
        Shoot(i, t, /*running=*/false, f);
        break;
    case ModeRunShoot:
        Shoot(i, t, /*running=*/true, f);
        break;
    case ModeWalk:
        WalkDistance(i, walked);
        break;
    case ModeTurn:
        TurnByAngle(i, f.Dt);
        break;
    case ModeFollow:
        CountDown(c->Control.AiParam1, f.Dt);
        Act(pose, VectorLength(VectorSubtract(t.Point, pose.Position)) <= FollowWalkFactor * c->EventFarDist
                      ? ActionWalkF
                      : ActionRunF);
        TurnTowardPoint(pose, t.Point, f.Dt);
        CountDown(c->ShotTimer, f.Dt);
        break;
    case ModeFace:
        CountDown(c->Control.AiParam1, f.Dt);
        Act(pose, ActionStand);
        TurnTowardPoint(pose, t.Point, f.Dt);
        CountDown(c->ShotTimer, f.Dt);
        break;
    case ModeWander:
        Wander(*c, pose, t, groundHeight);
        break;
    default:  // idle, watch and any other value: nothing more
        break;
    }
}
