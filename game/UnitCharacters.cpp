// The character update: once a frame it moves and animates the characters placed near the
// camera (and always the player's own): eased size and speed factors, the face timers, the
// talking animations, way following, free motion by the animations with ground following,
// falls, walk-offs and landings, the events of that motion, the end-of-animation changes,
// the behaviour step, the link to a map object and the footsteps.
//
// The player's character is the player controller's, except while it talks, walks a way or
// has a behaviour mode: then this update works on PlayerPose and leaves its own row's pose
// as it was. Handlers run from here may add or delete rows of any table, so every step
// looks its rows up again after an event.
#include <algorithm>
#include <cmath>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRandom.h"
#include "base/UnitSettings.h"
#include "game/UnitCharacters_local.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitMotion.h"
#include "game/UnitPlayer.h"
#include "game/UnitProximity.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitModel.h"
#include "script/UnitEvents.h"
#include "world/UnitCharacterClone.h"
#include "world/UnitCharacterPoint.h"
#include "world/UnitCollision.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitObjectLinks.h"
#include "world/UnitTerrain.h"

namespace {

constexpr float DeadSinkRate = 0.1f;        // units per second
constexpr float SinkToHide = 0.4f;          // a sunk dead character disappears past this
constexpr float WayPointPassedChord = 1.8f;  // the turn of the direction to a way point that passes it
constexpr float NearPlayerLimit = 1.0f;     // a way walker stops this short of the player
constexpr float FootstepRange = 32.0f;
constexpr float NothingBelow = -999.0f;  // the height queries answer -1000 where there is nothing
constexpr float ContactTolerance = 0.01f;

const CharacterMeshItemType* LegsEntry(const CharacterItemType& c) {
    if (c.LegsMesh < 0 || c.LegsMesh >= int32_t(CharacterMeshLegsList.size())) return nullptr;
    return &CharacterMeshLegsList[size_t(c.LegsMesh)];
}

float FlatDistance(const Vector3Type& a, const Vector3Type& b) { return std::hypot(a.x - b.x, a.z - b.z); }

Vector3Type FlatDirection(const Vector3Type& from, const Vector3Type& to) {
    return VectorNormalize(Vector3(to.x - from.x, 0, to.z - from.z));
}

uint8_t ClassAction(const CharacterItemType& c, ActionFamilyId family) {
    return FamilyAction(family, c.WeaponDrawn, c.HeldWeaponClass);
}

bool IsMovingAction(int32_t a) { return IsWalkAction(a) || IsRunAction(a); }
bool IsJumpAction(int32_t a) { return ActionBetween(a, ActionJump, LastJumpAction); }
bool IsBlowAction(int32_t a) { return ActionBetween(a, ActionBlow, LastBlowAction); }
bool IsDeadAction(int32_t a) {
    return ActionBetween(a, ActionBlowDeadLand, LastBlowDeadLandAction) || a == ActionDead;
}

// The actions a way walker keeps: moving, ladders, swimming, jumps, landings, blows and death.
bool KeptOnWay(int32_t a) {
    return ActionBetween(a, ActionWalkF, ActionSwim) || a == ActionSwimDown || a == ActionSwimDive ||
           ActionBetween(a, ActionJump, LastBlowLandAction) || IsMovingAction(a) || a == ActionDead;
}

// Files the placement under the cell of its position (column, then row); a position off the
// map leaves it filed where it was.
void Recell(int32_t instance, const Vector3Type& p) {
    if (instance < 0 || instance >= int32_t(MapCharacterList.size())) return;
    CharacterInstanceType& placed = MapCharacterList[size_t(instance)];
    const int32_t column = GetCellX(p.x, p.z), row = GetCellY(p.x, p.z);
    if (CellIndex(column, row) < 0) return;
    MoveCharacterCell(placed.CellX, placed.CellY, instance, column, row);
    placed.CellX = column;
    placed.CellY = row;
}

// ---- Face timers and talking ---------------------------------------------------------------

void RunFaceTimers(int32_t i, CharacterItemType& c, const PoseStateType& pose, float dt) {
    c.BlinkTimer -= dt;
    if (TalkState.VoiceState == 1) {
        if (i == TalkState.Partner) c.TalkTimer = Sound.IsWavePlaying() ? c.TalkTimer - dt : 0;
        return;
    }
    const bool mouthMoves = TalkState.Partner == -1 && IsTalkAction(pose.Action) && Sound.IsWavePlaying();
    c.TalkTimer = mouthMoves ? c.TalkTimer - dt : 0;
}

void RunTalk(const CharacterItemType& c, PoseStateType& pose) {
    const int32_t rig = LegsRig(c);
    const uint8_t a = pose.Action;
    if (a == ActionTalk) {
        if (Model.ModelAnimationEnded(rig, pose)) {
            const int32_t r = FrameRandomInt(100);
            uint8_t code = r < 20 ? ActionTalkA : r < 40 ? ActionTalkB : r < 60 ? ActionTalkC : ActionTalk;
            if (!Model.HasModelAnimation(rig, code)) code = ActionTalk;
            pose.Action = code;
            pose.AnimationTime = 0;
        }
    } else if (!IsTalkAction(a) || Model.ModelAnimationEnded(rig, pose)) {
        pose.Action = ActionTalk;
        pose.AnimationTime = 0;
    }
    Model.AnimateModel(rig, pose, /*useFrames=*/false, c.Scale * c.MoveFactor, TimeScale * c.AnimationFactor);
}

// ---- The move test and the ground under the feet -------------------------------------------

// The position the step from previous to the pose's position reaches; true when blocked.
bool TestMove(int32_t i, const CharacterItemType& c, PoseStateType& pose) {
    const Vector3Type previous = pose.PreviousPosition;
    const Vector3Type start = VectorAdd(previous, Vector3(0, StepHeight + StepLift, 0));
    bool blocked = false;
    Vector3Type end;
    TestCharacterMove(
        start, VectorSubtract(pose.Position, previous),
        {.ExcludeIndex = i, .ClipSlot = c.ClipLayer, .Radius = c.ClipDist, .IgnoreGround = c.Flying != 0},
        blocked, end);
    pose.Position = end;
    pose.Position.y -= StepHeight + StepLift;
    return blocked;
}

struct FootingType {
    float Ground = NoGroundHeight;   // the terrain, raised to the swimming height (also where there is none)
    float Height = 0;                // the new height
    int32_t Object = -1;             // the object the surface query found, -1 none
    float Surface = NoGroundHeight;  // its surface height
};

// Over a hole or off the map the missing ground (-1000) is raised to the swimming height
// too: a walker there stands, falls or lands at that height.
float TerrainUnder(const Vector3Type& p) { return std::max(GetGroundHeight(p.x, p.z), SystemSettings.SWIMHEIGHT); }

// The terrain within the step, or an object surface within the step height above it.
FootingType NewHeight(const Vector3Type& previous, const Vector3Type& p) {
    FootingType f;
    const float h = std::max(LeastStep, FlatDistance(previous, p));
    f.Ground = TerrainUnder(p);
    f.Height = f.Ground > NothingBelow && f.Ground - previous.y < h ? f.Ground : p.y;
    SurfaceHitsType found;
    f.Surface = GetObjectSurfaceHeight({.X = p.x,
                                        .Z = p.z,
                                        .Y = previous.y,
                                        .Above = StepHeight + h,
                                        .ClipSlot = ClipSlotOnFootSurface,
                                        .PickableOnly = true},
                                       found);
    f.Object = found.Object;
    if (f.Object < 0 || f.Object >= int32_t(MapObjectList.size())) f.Object = -1;
    if (f.Surface > NothingBelow && f.Surface - previous.y < StepHeight && f.Surface > f.Ground) f.Height = f.Surface;
    return f;
}

// Falls and landings of free motion: y is the pose's height, footing.Height the new one.
void FallOrLand(CharacterItemType& c, PoseStateType& pose, const FootingType& footing) {
    const int32_t rig = LegsRig(c);
    const float y = pose.Position.y, ground = footing.Height;
    const uint8_t a = pose.Action;
    if (y <= ground) {
        c.FlightVelocity = c.FlightVelocityStart = Vector3Type{};
        c.Flying = 0;
        pose.Position.y = ground;
        if (IsJumpAction(a)) {
            const bool land = Model.HasModelAnimation(rig, ActionJumpLand);
            SetPoseAction(pose, ClassAction(c, land ? FamilyJumpLand : FamilyStand));
            pose.AnimationTime = 0;
        } else if (IsBlowAction(a)) {
            ActionFamilyId family = FamilyStand;
            if (Model.HasModelAnimation(rig, ActionBlowLand)) family = FamilyBlowLand;
            if (c.Health <= 0) family = FamilyBlowDeadLand;
            SetPoseAction(pose, ClassAction(c, family));
            pose.AnimationTime = 0;
        }
        return;
    }
    if (ActionBetween(a, ActionLadderUp, LastJumpAction) || IsBlowAction(a) || a == ActionDead) return;  // in the air
    if (y - ground < StepHeight) {
        pose.Position.y = ground;
        return;
    }
    if (c.GravityFactor <= 0) return;
    c.FlightVelocity = c.FlightVelocityStart = WalkOffVelocity(c, pose);
    c.Flying = 0;
    SetPoseAction(pose, ClassAction(c, FamilyJump));
    pose.AnimationTime = 0;
}

// Feet within the ride tolerance of the surface found move with its object.
void Ride(PoseStateType& pose, const FootingType& footing) {
    if (footing.Object < 0 || footing.Object >= int32_t(MapObjectList.size())) return;
    if (std::fabs(footing.Height - footing.Surface) <= RideTolerance)
        pose.Position = VectorAdd(pose.Position, MapObjectList[size_t(footing.Object)].Motion);
}

// ---- End-of-animation changes --------------------------------------------------------------

// An idle variant by a draw below 100: a fifth each of the three variants first,
// first + stride, first + 2 x stride, when the rig has it; otherwise `base` again. Always a
// restart.
void NextIdle(PoseStateType& pose, int32_t rig, uint8_t base, uint8_t first, int32_t stride) {
    const int32_t r = FrameRandomInt(100);
    uint8_t code = r < 60 ? uint8_t(first + (r / 20) * stride) : base;
    if (!Model.HasModelAnimation(rig, code)) code = base;
    pose.Action = code;
    pose.AnimationTime = 0;
}

void EndOfAnimation(CharacterItemType& c, PoseStateType& pose, float dt) {
    const int32_t rig = LegsRig(c);
    const uint8_t a = pose.Action;
    const bool sinking = IsDeadAction(a) && SystemSettings.HIDEDEADCHARACTER;
    if (!Model.ModelAnimationEnded(rig, pose)) {
        if (sinking) c.Control.AiParam1 = 0;
        return;
    }
    const auto become = [&pose](int32_t code) {
        pose.Action = uint8_t(code);
        pose.AnimationTime = 0;
    };
    const int32_t standWeapon = ActionStandWeapon;
    if (a == ActionStand) {
        NextIdle(pose, rig, ActionStand, ActionStandA, /*stride=*/1);
    } else if (ActionBetween(a, ActionStandA, ActionStandC) || a == ActionJumpLand || a == ActionBlowLand) {
        become(ActionStand);
    } else if (ActionBetween(a, standWeapon, standWeapon + WeaponClassCount - 1)) {
        NextIdle(pose, rig, a, uint8_t(a + WeaponClassCount), /*stride=*/WeaponClassCount);
    } else if (ActionBetween(a, standWeapon + WeaponClassCount, LastStandWeaponAction)) {
        become(standWeapon + (a - standWeapon) % WeaponClassCount);
    } else if (FamilyWeaponClass(a, FamilyDraw) >= 0) {
        become(standWeapon + FamilyWeaponClass(a, FamilyDraw));
    } else if (FamilyWeaponClass(a, FamilyJumpLand) >= 0) {
        become(standWeapon + FamilyWeaponClass(a, FamilyJumpLand));
    } else if (FamilyWeaponClass(a, FamilyBlowLand) >= 0) {
        become(standWeapon + FamilyWeaponClass(a, FamilyBlowLand));
    } else if (sinking) {
        c.Control.AiParam1 += DeadSinkRate * dt;
        pose.Position.y -= DeadSinkRate * dt;
        if (c.Control.AiParam1 > SinkToHide) c.Visible = 0;
    }
}

// ---- Way following and free motion ---------------------------------------------------------

// The way the character walks, with the point it heads for set within it; nullptr (and the
// character taken off it) when the way is gone or has no point. A way of one point is walked
// to that point, where it ends.
const GroundWayType* WayOf(CharacterItemType& c) {
    if (c.Way >= int32_t(WayList.size()) || WayList[size_t(c.Way)].Points.empty()) {
        c.Way = c.WayPoint = -1;
        return nullptr;
    }
    const GroundWayType& way = WayList[size_t(c.Way)];
    c.WayPoint = std::clamp(c.WayPoint, 0, int32_t(way.Points.size()) - 1);
    return &way;
}

float AnimationStep(const CharacterItemType& c, bool player, uint8_t actionBefore) {
    const SystemSettingsType& s = SystemSettings;
    float step = TimeScale * c.AnimationFactor;
    if (!player) return step;
    step *= PlayerMove.SpeedFactor;
    if (s.WALKSPEEDMODE == 1) step *= PlayerMove.WalkImpulse;
    if (IsMovingAction(actionBefore))
        step *= s.STATSPEED[0] + (s.STATSPEED[1] - s.STATSPEED[0]) * c.Attributes[0] / 100.0f;
    return step;
}

// One frame of a way walker: the step toward its next way point, the point and end events
// and the heading; false when its row or character went away.
bool FollowWay(int32_t i, bool player, uint8_t actionBefore, const CharacterFrameType& f) {
    CharacterItemType* c = PlacedCharacter(i);
    PoseStateType* pose = LivePose(i);
    const GroundWayType* way = WayOf(*c);
    if (!way) return true;
    const Vector3Type T = way->Points[size_t(c->WayPoint)].Position;
    const float d = TurnTowardPoint(*pose, T, f.Dt).Distance;
    if (!KeptOnWay(pose->Action)) {  // from its start, even when it is the walk action itself
        pose->Action = c->WalkAction;
        pose->AnimationTime = 0;
    }

    const bool baked = LegsFramesBaked(*LegsEntry(*c), d);
    const PoseStateType before = *pose;
    const Vector3Type playerAt = PlayerPose.Position;  // before the step: the player's own walk moves it
    Model.AnimateModel(LegsRig(*c), *pose, baked, c->Scale * c->MoveFactor, AnimationStep(*c, player, actionBefore));
    pose->Position.y = before.Position.y;
    const float now = VectorLength(VectorSubtract(pose->Position, playerAt));
    if (now < VectorLength(VectorSubtract(before.Position, playerAt)) && now < NearPlayerLimit) {
        pose->Position = before.Position;
        pose->Forward = before.Forward;
        pose->AnimationTime = before.AnimationTime;
    }

    TestMove(i, *c, *pose);
    const Vector3Type previous = pose->PreviousPosition;
    const FootingType footing = NewHeight(previous, pose->Position);
    pose->Position.y = footing.Height;
    const Vector3Type position = pose->Position;
    CharacterNearEvents(i, previous, VectorSubtract(position, previous),
                        std::fabs(PlayerPose.Position.y - footing.Ground) <= ContactTolerance);
    if (!(c = PlacedCharacter(i)) || !(pose = LivePose(i))) return false;

    const Vector3Type a = FlatDirection(previous, T), b = FlatDirection(position, T);
    const float e = std::hypot(a.x - b.x, a.z - b.z);
    if (!player) Recell(i, position);
    if (e > WayPointPassedChord && c->Way >= 0 && c->Way < int32_t(WayList.size())) {
        const int32_t character = MapCharacterList[size_t(i)].Character;
        if (c->WayPoint < int32_t(WayList[size_t(c->Way)].Points.size()) - 1) {
            c->WayPoint += 1;
            RunCharacterEvent(character, CharacterEventWayPoint, i);
        } else {
            c->Way = c->WayPoint = -1;
            pose->Action = ActionStand;
            pose->AnimationTime = 0;
            RunCharacterEvent(character, CharacterEventWayEnd, i);
        }
        if (!(pose = LivePose(i))) return false;
    }
    pose->PreviousPosition = pose->Position;
    return true;
}

// One frame of a free walker: the move its animation gives, the ground or surface under it
// and the landing; false when its row or character went away.
bool MoveFreely(int32_t i, bool player, float distance, CharacterFrameType& f) {
    CharacterItemType* c = PlacedCharacter(i);
    PoseStateType* pose = LivePose(i);
    const float dt = f.Dt;
    const Vector3Type previous = pose->PreviousPosition;

    const float height = pose->Position.y;
    Model.AnimateModel(LegsRig(*c), *pose, LegsFramesBaked(*LegsEntry(*c), distance), c->Scale * c->MoveFactor,
                       TimeScale * c->AnimationFactor);
    pose->Position.y = height;
    const float walked = FlatDistance(previous, pose->Position);
    const uint8_t a = pose->Action;
    const bool lyingDead =
        IsDeadAction(a) && SystemSettings.HIDEDEADCHARACTER && Model.ModelAnimationEnded(LegsRig(*c), *pose);
    if (IsJumpAction(a) || IsBlowAction(a))
        pose->Position = VectorAdd(pose->Position, VectorScale(c->FlightVelocity, c->GravityFactor * dt));

    const int32_t mode = c->ScriptedAction;
    bool blocked = false;
    if (mode == 4 || mode == 6 || mode == 8) {
        blocked = TestMove(i, *c, *pose);
        if (blocked) c->FlightVelocity.x = c->FlightVelocity.z = 0;
    }
    FootingType footing;
    if (lyingDead || mode == 0 || mode == ClonedScriptedAction) {
        // The dead lie where they are; idle characters keep their height.
        footing.Ground = TerrainUnder(pose->Position);
        footing.Height = lyingDead ? pose->Position.y : previous.y;
    } else {
        footing = NewHeight(previous, pose->Position);
    }
    CharacterNearEvents(i, previous, VectorSubtract(pose->Position, previous),
                        std::fabs(PlayerPose.Position.y - footing.Ground) <= ContactTolerance);
    if (!(c = PlacedCharacter(i)) || !(pose = LivePose(i))) return false;
    c->FlightVelocity.y -= SystemSettings.GRAVITY * dt;

    FallOrLand(*c, *pose, footing);
    Ride(*pose, footing);

    const int32_t now = pose->Action;
    if (blocked && (ActionBetween(now, ActionWalkF, ActionRunR) || ActionBetween(now, ActionJump, LastBlowDeadLandAction) ||
                    IsMovingAction(now))) {
        RunCharacterEvent(MapCharacterList[size_t(i)].Character, CharacterEventCollision, i);
        if (!(c = PlacedCharacter(i)) || !(pose = LivePose(i))) return false;
    }

    EndOfAnimation(*c, *pose, dt);
    if (c->Health > 0) {
        RunBehaviourStep(i, walked, footing.Height, f);
        if (!(c = PlacedCharacter(i)) || !(pose = LivePose(i))) return false;
    }
    if (!player) Recell(i, pose->Position);
    return true;
}

// Fixed to a map object: the row's own pose follows the object, kept in its frame.
void FollowLink(int32_t i) {
    const CharacterItemType* c = PlacedCharacter(i);
    if (!c || c->Attached != CharacterLinkedToObject) return;
    if (c->LinkParent < 0 || c->LinkParent >= int32_t(MapObjectList.size())) return;
    const MapObjectItemType& o = MapObjectList[size_t(c->LinkParent)];
    MatrixType m = MatrixIdentity();
    MatrixLookAt(Vector3(0, 0, 0), o.Direction, o.Up, m);
    PoseStateType& pose = MapCharacterList[size_t(i)].Pose;
    pose.Position = VectorAdd(VectorTransformCoord(c->LinkOffset, m), o.Position);
    pose.Position.y += o.HeightOffset;
    pose.Forward = VectorTransformCoord(c->LinkDirection, m);
    pose.Up = VectorTransformCoord(c->LinkUp, m);
    Recell(i, pose.Position);
}

// Two steps a walking cycle: when the time wraps or passes half the animation.
void Footstep(int32_t i, float oldTime, const CharacterFrameType& f) {
    const CharacterItemType* c = PlacedCharacter(i);
    const PoseStateType* pose = LivePose(i);
    if (!c || !pose || !IsMovingAction(pose->Action)) return;
    const float half = Model.GetPoseAnimationLength(LegsRig(*c), *pose) * 0.5f;
    const float now = pose->AnimationTime;
    if (!(now < oldTime || (oldTime <= half && half < now))) return;
    const float d = VectorLength(VectorSubtract(pose->Position, f.CameraPosition));
    if (d >= FootstepRange) return;
    const float attenuation = d <= 1 ? 0.0f : (d - 1) / (FootstepRange - 1);
    const Vector3Type v = InParentFrame(f.CameraDirection, f.CameraUp, FlatDirection(f.CameraPosition, pose->Position));
    Sound.PlayBankSoundAt(FXBank, StandingSound(*c, FixedSounds.StepGrass),
                          {.From = v, .Attenuation = attenuation * 100});
}

struct SeeBoxType {
    int32_t FirstColumn = 0, LastColumn = -1, FirstRow = 0, LastRow = -1;
    bool Holds(int32_t column, int32_t row) const {
        return column >= FirstColumn && column <= LastColumn && row >= FirstRow && row <= LastRow;
    }
};

void UpdateCharacter(int32_t i, const SeeBoxType& box, CharacterFrameType& f) {
    CharacterInstanceType& placed = MapCharacterList[size_t(i)];
    CharacterItemType* c = PlacedCharacter(i);
    const bool player = c && placed.Character == PlayerCharacter;
    if (!player && !box.Holds(placed.CellX, placed.CellY)) return;
    if (!c) {  // a placement without a character is only filed under its cell
        Recell(i, placed.Pose.Position);
        return;
    }
    const float dt = f.Dt;
    c->Scale += (c->ScaleTarget - c->Scale) * c->ScaleRate * dt;
    c->AnimationFactor += (c->AnimationFactorTarget - c->AnimationFactor) * c->AnimationFactorRate * dt;
    c->MoveFactor += (c->MoveFactorTarget - c->MoveFactor) * c->MoveFactorRate * dt;
    if (c->Visible <= 0) return;

    PoseStateType* pose = LivePose(i);
    RunFaceTimers(i, *c, *pose, dt);
    if ((player && TalkState.Partner >= 0) || i == TalkState.Partner || IsTalkAction(pose->Action)) {
        RunTalk(*c, *pose);
        return;
    }
    if (player && c->Way == -1 && c->ScriptedAction == 0) return;

    pose->PreviousPosition = pose->Position;
    const float oldTime = pose->AnimationTime;
    const uint8_t actionBefore = pose->Action;
    // A legs entry without levels of detail (or none at all) is not animated or moved.
    const CharacterMeshItemType* legs = LegsEntry(*c);
    const bool animated = legs && !legs->LodDistances.empty();
    if (animated && c->Way >= 0) {
        if (!FollowWay(i, player, actionBefore, f)) return;
    } else if (animated) {
        const float d = VectorLength(VectorSubtract(pose->Position, f.CameraPosition));
        if (d < legs->LodDistances.back()) {
            if (i == HelpInstance) {
                if (!player) Recell(i, pose->Position);
            } else if (!MoveFreely(i, player, d, f)) {
                return;
            }
        }
    }
    FollowLink(i);
    if (!player) Footstep(i, oldTime, f);
}

}  // namespace

// ---- Shared with the behaviour step ----------------------------------------------------------

CharacterItemType* PlacedCharacter(int32_t instance) {
    if (instance < 0 || instance >= int32_t(MapCharacterList.size())) return nullptr;
    const int32_t row = MapCharacterList[size_t(instance)].Character;
    return row >= 0 && row < int32_t(CharacterList.size()) ? &CharacterList[size_t(row)] : nullptr;
}

PoseStateType* LivePose(int32_t instance) {
    if (!PlacedCharacter(instance)) return nullptr;
    CharacterInstanceType& placed = MapCharacterList[size_t(instance)];
    return placed.Character == PlayerCharacter ? &PlayerPose : &placed.Pose;
}

TurnResultType TurnTowardPoint(PoseStateType& pose, const Vector3Type& T, float dt) {
    TurnResultType r;
    r.Toward = FlatDirection(pose.Position, T);
    r.Distance = VectorLength(VectorSubtract(T, pose.Position));
    float limit = CharacterTurnRate * dt;
    if (r.Distance <= 10)
        limit *= 4;
    else if (r.Distance > 50)
        limit /= 4;
    Vector3Type forward = TurnToward(pose.Forward, r.Toward, limit);
    forward.y = 0;
    pose.Forward = VectorNormalize(forward);
    return r;
}

void SetPoseAction(PoseStateType& pose, uint8_t action) {
    if (pose.Action == action) return;
    pose.Action = action;
    pose.AnimationTime = 0;
}

void UpdateCharacters() {
    CharacterFrameType f;
    f.Dt = TimeScale / NominalFrameRate;
    f.CameraPosition = Camera.GetCameraPosition();
    Camera.GetCameraDirection(f.CameraDirection, f.CameraUp);
    const int32_t column = GetCellX(f.CameraPosition.x, f.CameraPosition.z);
    const int32_t row = GetCellY(f.CameraPosition.x, f.CameraPosition.z);
    // The box's sides cut to the map: empty when it lies off the map (the camera's cell may
    // lie far off it) or the radius is negative.
    const int64_t see = SystemSettings.CHARACTERSEEDIST;
    SeeBoxType box;
    box.FirstColumn = int32_t(std::max<int64_t>(column - see, 0));
    box.LastColumn = int32_t(std::min<int64_t>(column + see, MapWidth - 1));
    box.FirstRow = int32_t(std::max<int64_t>(row - see, 0));
    box.LastRow = int32_t(std::min<int64_t>(row + see, MapHeight - 1));
    for (int32_t i = 0; i < int32_t(MapCharacterList.size()); ++i) UpdateCharacter(i, box, f);
}
