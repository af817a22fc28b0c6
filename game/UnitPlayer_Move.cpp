// The player's movement and ground contact: the step against collisions, jumps, hits and
// falls in flight, the feet on the terrain or on the object underneath (carried along by
// it), the part events of the objects stepped on and walked under, landings, deep water and
// swimming heights, the slope and water speed factor; then on every path the proximity
// triggers, the global ground events, the link to an object and the camera.
//
// Supporting and overhead objects are rows kept from frame to frame; a handler or a load may
// have removed them since, so a row outside MapObjectList counts as none.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "game/UnitAmbient.h"
#include "game/UnitMotion.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitProximity.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCameraControl.h"
#include "world/UnitCollision.h"
#include "world/UnitTerrain.h"

namespace {

constexpr float UndergroundDepth = 1.5f;
constexpr float SlideLeastEdge = 0.1f, SlideSteepest = 0.8f, SlideLeastSpeed = 0.2f, SlideSpeed = 4.0f;
constexpr float DiveEntrySpeed = -8.0f;
constexpr float ContactTolerance = 0.01f;
constexpr float NothingBelow = -999.0f;  // the height queries answer -1000 where there is nothing

uint8_t ClassAction(const CharacterItemType& c, ActionFamilyId family) {
    return FamilyAction(family, c.WeaponDrawn, c.HeldWeaponClass);
}

void PlayEffect(int32_t sound, bool force) {
    Sound.PlayBankSound(FXBank, sound, {.Rewind = !force, .Force = force});
}

// The per-part events of the objects: which list of start lines, under which label.
enum class PartEventKind { Under, UnderOut, Step };

// Runs the object type's handler of a part event, when it has one, for the placed object.
void RunPartEvent(PartEventKind kind, int32_t object, int32_t part) {
    if (!MapObjectRow(object)) return;
    const int32_t typeRow = MapObjectList[size_t(object)].ObjectType;
    if (typeRow < 0 || typeRow >= int32_t(GroundObjectList.size())) return;
    const ObjectItemType& type = GroundObjectList[size_t(typeRow)];
    const std::vector<int32_t>& lines = kind == PartEventKind::Under      ? type.UnderPartLine
                                        : kind == PartEventKind::UnderOut ? type.UnderOutPartLine
                                                                          : type.StepPartLine;
    if (part < 0 || part >= int32_t(lines.size()) || lines[size_t(part)] < 0) return;
    const char* prefix = kind == PartEventKind::Under      ? "EVENT_UNDER."
                         : kind == PartEventKind::UnderOut ? "EVENT_UNDEROUT."
                                                           : "EVENT_STEP.";
    const int32_t model = type.Models.empty() ? -1 : type.Models[0];
    RunScript(type.ScriptName, type.Script.Handle(), type.Vars.Handle(),
              prefix + UpperCase(Trim(Mesh.GetPartName(model, part))), lines[size_t(part)], OwnerObject, object);
}

// The landing sound: the step sound of the object landed on, else "JumpLand".
int32_t LandingSound(const CharacterItemType& c) { return StandingSound(c, FixedSounds.JumpLand); }

// What the ground steps work on for one frame.
struct ContactType {
    Vector3Type P;       // the position after the collision step
    Vector3Type R;       // the position the frame ends with
    float Start = 0;     // the height the frame started from
    Vector3Type StartPosition;  // the position the frame started with
    float Ground = NoGroundHeight;
    float Floor = NoGroundHeight;  // the surface taken under the feet, before a flight changes R
};

void OverheadEvents(CharacterItemType& c, int32_t overhead, const RayHitType& overheadHit) {
    c.PreviousStandingOn = MapObjectRow(c.StandObject) ? c.StandObject : -1;
    c.PreviousStandingOnPart = c.PreviousStandingOn >= 0 ? c.StandingOnPart : -1;
    c.StandObject = c.StandingOnPart = -1;
    c.PreviousOverhead = MapObjectRow(c.Overhead) ? c.Overhead : -1;
    c.PreviousOverheadPart = c.PreviousOverhead >= 0 ? c.OverheadPart : -1;
    c.Overhead = MapObjectRow(overhead) ? overhead : -1;
    c.OverheadPart = c.Overhead >= 0 ? overheadHit.Part : -1;
    const bool changed = c.Overhead != c.PreviousOverhead || c.OverheadPart != c.PreviousOverheadPart;
    if (!changed) return;
    const int32_t previous = c.PreviousOverhead, previousPart = c.PreviousOverheadPart, nowPart = c.OverheadPart;
    // The first handler may delete rows or load another world: the new overhead is found
    // where it stands after it.
    const WatchedObject now(c.Overhead);
    if (previous >= 0) RunPartEvent(PartEventKind::UnderOut, previous, previousPart);
    if (now.Row() >= 0) RunPartEvent(PartEventKind::Under, now.Row(), nowPart);
}

// A steep object face throws a controlled walker off, with the jump animation and no air
// control.
bool StartSlide(CharacterItemType& c, const RayHitType& hit) {
    const SystemSettingsType& s = SystemSettings;
    const int32_t a = PlayerPose.Action;
    if (!s.CANSLIDE || c.InterfaceShown == 0 || ActionBetween(a, ActionJump, LastBlowDeadLandAction) ||
        ActionBetween(a, ActionSwim, ActionSwimDiveStand) || c.Attached != 0)
        return false;
    MeshBlendVertex corner[3];
    Mesh.GetPartTriangle(hit.Model, hit.Part, hit.Triangle, corner);
    const Vector3Type A{corner[0].X, corner[0].Y, corner[0].Z}, B{corner[1].X, corner[1].Y, corner[1].Z},
        C{corner[2].X, corner[2].Y, corner[2].Z};
    const Vector3Type e = VectorSubtract(B, A);
    if (VectorLength(e) <= SlideLeastEdge) return false;
    const Vector3Type n = VectorNormalize(VectorCross(VectorSubtract(C, A), VectorNormalize(e)));
    if (n.y >= SlideSteepest) return false;
    SetPlayerAction(ClassAction(c, FamilyJump));
    const float speed = SlideSpeed * std::max(SlideLeastSpeed, std::pow(std::max(n.y, 0.0f), 0.25f));
    c.FlightVelocity = VectorScale(VectorNormalize(Vector3(n.x, 0, n.z)), speed);
    c.FlightVelocityStart = c.FlightVelocity;
    c.Flying = 1;
    return true;
}

// Heights: the terrain within the step, or an object's surface within the step height
// (taken when above the terrain, or in a tunnel deep under it).
void TakeSupport(ContactType& k, CharacterItemType& c, float step, float surface, int32_t support,
                 const RayHitType& hit, PlayerFrameType& f) {
    if (k.Ground > NothingBelow && k.Ground - k.Start < step) k.R.y = k.Ground;
    if (surface <= NothingBelow || surface - k.Start >= StepHeight ||
        !(surface > k.Ground || k.Ground - k.P.y > UndergroundDepth))
        return;
    k.R.y = surface;
    c.StandObject = MapObjectRow(support) ? support : -1;
    c.StandingOnPart = c.StandObject >= 0 ? hit.Part : -1;
    if (c.StandObject >= 0 &&
        (c.StandObject != c.PreviousStandingOn || c.StandingOnPart != c.PreviousStandingOnPart)) {
        RunPartEvent(PartEventKind::Step, c.StandObject, c.StandingOnPart);
        if (PlayerRecord() != &c) return;  // the handler replaced the characters: the frame goes on as is
    }
    if (c.StandObject >= 0) f.Slide = StartSlide(c, hit);
}

// Deep ground under water: swimmers keep above SWIMDEEPLIMIT, walkers swim or, without a
// swimming animation, are kept out.
void DeepGround(ContactType& k, CharacterItemType& c) {
    const SystemSettingsType& s = SystemSettings;
    if (k.R.y > s.NOSWIMHEIGHT) return;
    const int32_t a = PlayerPose.Action;
    if (a == ActionLadderUp || a == ActionLadderDown || a == ActionSwimDown ||
        ActionBetween(a, ActionJump, LastBlowDeadLandAction) || a == ActionDead)
        return;
    const Vector3Type previous = PlayerPose.PreviousPosition;
    if (a == ActionSwim || a == ActionSwimStand) {
        if (k.R.y < s.SWIMDEEPLIMIT) {
            k.R = k.P = previous;
            SetPlayerAction(ActionSwimStand);
        }
        return;
    }
    if (a == ActionSwimDive || a == ActionSwimDiveStand) {
        if (k.R.y < s.SWIMDEEPLIMIT) {
            k.R = k.P = previous;
            SetPlayerAction(ActionSwimDiveStand);
        } else if (k.R.y < k.P.y) {
            k.R.y = k.P.y;  // a diver does not sink with the ground
        }
        return;
    }
    if (PlayerRigHas(ActionSwim)) {
        k.R.y = s.SWIMHEIGHT;
        return;
    }
    if (k.Start > WaterLevel) {  // from dry land: the jump action in place, at rest
        SetPlayerAction(ClassAction(c, FamilyJump));
        c.FlightVelocity = c.FlightVelocityStart = Vector3Type{};
        c.Flying = 0;
        PlayEffect(FixedSounds.Jump, /*force=*/true);
    } else {
        k.R = k.StartPosition;
        SetPlayerAction(ClassAction(c, FamilyStand));
    }
}

// Entering the water. A jump or fall that reaches deep water enters it (the landing
// would otherwise clear the speed that decides a dive); a rig that cannot swim is kept out
// of the water as the depth limit keeps a swimmer; a swimmer already in the water stays in
// its own swim action.
void EnterWater(ContactType& k, CharacterItemType& c) {
    const SystemSettingsType& s = SystemSettings;
    const int32_t a = PlayerPose.Action;
    if (k.P.y > s.SWIMHEIGHT || ActionBetween(a, ActionSwim, ActionSwimDiveStand)) return;
    const bool flying = ActionBetween(a, ActionJump, LastBlowAction);
    if (flying && !(k.Floor < k.P.y && PlayerRigHas(ActionSwim))) return;
    if (!PlayerRigHas(ActionSwim)) {
        k.R = k.P = PlayerPose.PreviousPosition;
        SetPlayerAction(ClassAction(c, FamilyStand));
        c.Flying = 0;
        return;
    }
    c.Flying = 0;
    if (c.FlightVelocity.y < DiveEntrySpeed && PlayerRigHas(ActionSwimDiveStand)) {
        SetPlayerAction(ActionSwimDiveStand);
        k.R.y = s.SWIMHEIGHT - DiveDepth;
    } else {
        SetPlayerAction(ActionSwimStand);
        k.R.y = s.SWIMHEIGHT;
    }
    if (flying) c.FlightVelocity = c.FlightVelocityStart = Vector3Type{};
}

// The global event of a change of support since the last frame: off every object, or onto one.
void RaiseSupportChange(const CharacterItemType& c) {
    if (c.PreviousStandingOn >= 0 && c.StandObject < 0)
        RunGlobalEvent(GlobalEventOverGround);
    else if (c.PreviousStandingOn < 0 && c.StandObject >= 0)
        RunGlobalEvent(GlobalEventNotOverGround);
}

// The landing of a jump or a hit: the stand (or landing) action, the landing sound, the
// ladder and the Up arrow let go, and for the living the zone, high-ground and support
// events (the support's event comes again with the frame's ground events).
void Land(ContactType& k, CharacterItemType& c) {
    const SystemSettingsType& s = SystemSettings;
    c.FlightVelocity = c.FlightVelocityStart = Vector3Type{};
    c.Flying = 0;
    const int32_t a = PlayerPose.Action;
    const bool jump = ActionBetween(a, ActionJump, LastJumpAction),
               hit = ActionBetween(a, ActionBlow, LastBlowAction);
    if (!jump && !hit) return;
    uint8_t code = ClassAction(c, FamilyStand);
    if (jump && PlayerRigHas(ActionJumpLand)) code = ClassAction(c, FamilyJumpLand);
    if (hit && PlayerRigHas(ActionBlowLand)) code = ClassAction(c, c.Health <= 0 ? FamilyBlowDeadLand : FamilyBlowLand);
    SetPlayerAction(code);
    PlayEffect(LandingSound(c), /*force=*/true);
    c.OnLadder = 0;
    ReleaseKey(KeyUp);
    if (c.Health <= 0) return;
    const bool unsupported = c.StandObject < 0;
    if (unsupported || hit) ZoneEvents(PlayerPose.Position);
    if ((unsupported || hit) && s.HIGHLIMIT > 0 && k.Ground > s.HIGHLIMIT) RunGlobalEvent(GlobalEventHighGround);
    if (const CharacterItemType* now = PlayerRecord()) RaiseSupportChange(*now);  // a handler may have replaced it
}

}  // namespace

// ---- The phases ----------------------------------------------------------------------------------

void RunCollisionStep(PlayerFrameType& f) {
    CharacterItemType* c = PlayerRecord();
    if (!c) return;
    // A jump keeps its launch direction; only the air control of the flight step turns it.
    const Vector3Type s = VectorScale(c->FlightVelocity, c->GravityFactor * f.Dt);
    if (ActionBetween(PlayerPose.Action, ActionJump, LastJumpAction) ||
        ActionBetween(PlayerPose.Action, ActionBlow, LastBlowAction))
        PlayerPose.Position = VectorAdd(PlayerPose.Position, s);
    const Vector3Type previous = PlayerPose.PreviousPosition;
    const Vector3Type start = VectorAdd(previous, Vector3(0, StepHeight + StepLift, 0));
    bool blocked = false;
    Vector3Type end;
    TestCharacterMove(start, VectorSubtract(PlayerPose.Position, previous),
                      {.ClipSlot = c->ClipLayer, .Radius = c->ClipDist, .IgnoreGround = c->Flying != 0},
                      blocked, end);
    PlayerPose.Position = end;
    PlayerPose.Position.y -= StepHeight + StepLift;
    if (blocked) {
        c->FlightVelocityStart.x = c->FlightVelocityStart.z = 0;
        c->FlightVelocity.x = c->FlightVelocity.z = 0;
    }
}

void RunGroundContact(PlayerFrameType& f) {
    CharacterItemType* c = PlayerRecord();
    if (!c) return;
    const SystemSettingsType& s = SystemSettings;
    ContactType k;
    k.P = k.R = PlayerPose.Position;
    k.Start = PlayerPose.PreviousPosition.y;
    k.StartPosition = f.StartPosition;
    const float step = std::max(LeastStep, f.WalkDistance);

    // Ground and support queries.
    k.Ground = GetGroundHeight(k.P.x, k.P.z);
    SurfaceHitsType found;
    const float surface = GetObjectSurfaceHeight({.X = k.P.x,
                                                  .Z = k.P.z,
                                                  .Y = k.Start,
                                                  .Above = StepHeight + step,
                                                  .ClipSlot = ClipSlotOnFootSurface,
                                                  .PickableOnly = true},
                                                 found);
    const int32_t support = found.Object;
    const RayHitType& hit = found.Hit;
    f.GroundHeight = k.Ground;

    // Riding: feet on an object's surface move with it.
    if (MapObjectRow(support) && std::fabs(k.Start - hit.Y) <= RideTolerance)
        k.R = VectorAdd(k.R, MapObjectList[size_t(support)].Motion);

    // The overhead handlers may delete rows or load another world: the support is taken
    // where it stands after them, or as none when it went with them.
    const WatchedObject supportNow(support);
    OverheadEvents(*c, found.AboveObject, found.AboveHit);
    c = PlayerRecord();  // a handler may have changed the characters
    if (!c) return;
    f.Slide = false;
    TakeSupport(k, *c, step, surface, supportNow.Row(), hit, f);
    c = PlayerRecord();
    if (!c) return;
    DeepGround(k, *c);
    k.Floor = k.R.y;

    // Flight velocity: drag or air control, and gravity.
    const float dt = f.Dt;
    if (c->Flying == 0) {
        const float forward = c->JumpFactor[0];
        if (!KeyHeld(KeyUp)) {
            c->FlightVelocity.x *= 1 - 2 * dt * forward;
            c->FlightVelocity.z *= 1 - 2 * dt * forward;
        } else if (FlatLength(c->FlightVelocity) < FlatLength(c->FlightVelocityStart)) {
            c->FlightVelocity.x += 2 * dt * forward * c->FlightVelocityStart.x;
            c->FlightVelocity.z += 2 * dt * forward * c->FlightVelocityStart.z;
        }
    }
    c->FlightVelocity.y -= s.GRAVITY * dt;

    const bool sliding = s.CANSLIDE && f.Slide;
    if (k.P.y <= k.R.y && !sliding) {
        Land(k, *c);
        c = PlayerRecord();
        if (!c) return;
    } else {
        const int32_t a = PlayerPose.Action;
        const bool flying = ActionBetween(a, ActionLadderUp, LastJumpAction) ||
                            ActionBetween(a, ActionBlow, LastBlowAction) || a == ActionDead;
        if (!flying) {
            if (k.P.y - k.R.y < StepHeight) {
                k.P = k.R;  // the feet follow the ground down
            } else {
                c->FlightVelocity = c->FlightVelocityStart = WalkOffVelocity(*c, PlayerPose);
                c->Flying = 0;
                SetPlayerAction(ClassAction(*c, FamilyJump));
                PlayEffect(FixedSounds.Jump, /*force=*/false);
            }
        }
        k.R = k.P;
    }
    EnterWater(k, *c);

    // The final pose and the speed factor the next frame's animation runs at.
    PlayerPose.Position = k.R;
    PlayerMove.BelowGround = k.Ground - UndergroundDepth > PlayerPose.Position.y;
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    const Vector3Type flat = VectorNormalize(Vector3(d.x, 0, d.z));
    if (c->Health > 0) {
        if (CameraPositionMode == 0) PlayerPose.Forward = flat;
        if (CameraPositionMode == 2) PlayerPose.Forward = VectorNegate(flat);
    }
    const float w = f.WalkDistance;
    const float slope = std::clamp(w > 0 ? (k.R.y - k.Start) / w : 1.0f, -1.0f, 1.0f);
    PlayerMove.SpeedFactor = std::max(0.5f, 1 - slope * slope * slope * slope);
    if (PlayerPose.Position.y < WaterLevel)
        PlayerMove.SpeedFactor *=
            std::max(0.5f, (PlayerPose.Position.y - s.SWIMHEIGHT) / (WaterLevel - s.SWIMHEIGHT));
    if (ActionBetween(PlayerPose.Action, ActionLadderUp, LastBlowDeadLandAction) ||
        PlayerPose.Action == ActionDead)
        PlayerMove.SpeedFactor = 1;
}

void RunContactAndCamera(PlayerFrameType& f) {
    const SystemSettingsType& s = SystemSettings;
    const Vector3Type previous = PlayerPose.PreviousPosition;
    const bool onGround = std::fabs(PlayerPose.Position.y - f.GroundHeight) <= ContactTolerance;
    PlayerNearEvents(previous, VectorSubtract(PlayerPose.Position, previous), onGround);

    CharacterItemType* c = PlayerRecord();
    if (c) {
        if (!PlayerRigHas(ActionSwim) && PlayerPose.Position.y <= s.NOSWIMHEIGHT)
            RunGlobalEvent(GlobalEventDeepWater);
        c = PlayerRecord();
    }
    if (c && onGround && s.HIGHLIMIT > 0 && previous.y < s.HIGHLIMIT &&
        s.HIGHLIMIT <= PlayerPose.Position.y && c->Health > 0) {
        RunGlobalEvent(GlobalEventHighGround);
        c = PlayerRecord();
    }
    if (c && c->Health > 0) {
        RaiseSupportChange(*c);
        c = PlayerRecord();
    }

    // Fixed to an object: the pose follows it, kept in the object's frame.
    if (c && c->Attached == CharacterLinkedToObject && MapObjectRow(c->LinkParent)) {
        const MapObjectItemType& o = MapObjectList[size_t(c->LinkParent)];
        MatrixType m = MatrixIdentity();
        MatrixLookAt(Vector3(0, 0, 0), o.Direction, o.Up, m);
        PlayerPose.Position = VectorAdd(VectorTransformCoord(c->LinkOffset, m), o.Position);
        PlayerPose.Position.y += o.HeightOffset;
        PlayerPose.Forward = VectorTransformCoord(c->LinkDirection, m);
        PlayerPose.Up = VectorTransformCoord(c->LinkUp, m);
    }

    UpdateMouseLook();
    FollowWithCamera(f);
}
