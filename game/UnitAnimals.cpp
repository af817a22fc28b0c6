// The animals: each placed animal near the camera moves its kind's way once a frame, and
// the fish play their side of fishing.
//
// Which animals: the cells of the first view ring around the camera's cell, within
// MAPSEEDIST cells, farthest first; in each the animals of its cell list, in list order.
// An animal stays listed where it was placed (the update never refiles it, so it stays
// cheap); only its cell fields follow it. It moves while it is visible, in view, within one
// of its type's LOD distances, controlled, of a known kind and showing animation 0 or 4.
//
// The fish and the bait: a fish is drawn only to a bait that lies in the water of a line
// that is out (PlayerFishing.Active, PlayerFishing.State 2). A bait the player reeled in keeps its
// position, and a fish that kept chasing it would bite a line no one holds and stay hooked.
// A bite or a break ends the frame's update: the table of fish was just reset under it.
#include "game/UnitAnimals.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitRandom.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitModel.h"
#include "render/UnitGroundBuilder.h"
#include "render/UnitVisibility.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

constexpr float FishSwimFactor = 1.0f;      // speed factor of a free fish's step
constexpr float FishIdleSpeed = 0.1f;       // a fish that is not drawn to the bait
constexpr float FishApproachSpeed = 1.0f;   // a drawn fish at the bait
constexpr float FishApproachRange = 4.0f;   // distance over which a drawn fish speeds up
constexpr float FishLureRange = 8.0f;       // lure distance at full lure
constexpr float FishFacingMin = 0.0f;       // least lure times facing to be drawn
constexpr float FishHomeRadius = 10.0f;     // a free fish turns back beyond this from home
constexpr float FishFightSpeedMin = 0.5f;   // least speed of a hooked fish
constexpr float FishFightSpeedMax = 5.0f;   // greatest speed of a hooked fish
constexpr float FishStaminaDrain = 0.2f;    // stamina lost a second on the line
constexpr float HookedSwimFactor = 1.0f;    // speed factor of a hooked fish's step
constexpr float TensionPullFactor = 0.02f;  // tension from the fish's escape
constexpr float TensionReelFactor = 0.01f;  // more while the left button is held
constexpr float SwimmerHomeRadius = 4.0f;
constexpr float WalkerHomeRadius = 16.0f;
constexpr float FlyerHomeRadius = 50.0f;
constexpr float BreakingTension = 1.0f;
constexpr float ReelSoundTension = 0.3f;  // the reel sounds from here up to the break

constexpr uint8_t AnimationStand = 0, AnimationWalk = 4;  // the two animations an animal shows

struct TurnRule {
    float Angle;        // radians a turning update, times the turn sign
    bool ClimbOnTurn;   // heading.y grows by dt while it turns (up to 0.5)
};

float RandomTurnSign() { return FrameRandom() > 0.5f ? 1.0f : -1.0f; }

// Turning back: while the kind's condition holds the heading turns to the animal's side
// once an update (not scaled by dt); when the condition ends the next turn may go the
// other way, and the heading levels out.
void TurnAnimal(MapAnimalItemType& a, bool turn, const TurnRule& rule, float dt) {
    Vector3Type& heading = a.Pose.Forward;
    if (turn) {
        heading = VectorRotateAxis(heading, VerticalAxis, a.TurnSign * rule.Angle);
        if (rule.ClimbOnTurn && heading.y < 0.5f) heading.y += dt;
        a.Turning = 1;
        return;
    }
    if (a.Turning) {
        a.TurnSign = RandomTurnSign();
        a.Turning = 0;
    }
    heading.y = heading.y > 0 ? std::max(0.0f, heading.y - dt) : std::min(0.0f, heading.y + dt);
}

// Animation time of a looping step: grows by `step` and wraps once past `length`.
void AdvanceLoop(float& time, float step, float length) {
    time += step;
    if (time > length) time -= length;
}

// A standing animal starts its walk from the beginning; true when it did.
bool StartWalk(PoseStateType& pose) {
    if (pose.Action != AnimationStand) return false;
    pose.Action = AnimationWalk;
    pose.AnimationTime = 0;
    return true;
}

Vector3Type Toward(const Vector3Type& from, const Vector3Type& to) {
    return VectorNormalize(VectorSubtract(to, from));
}

const AnimalItemType* AnimalType(const MapAnimalItemType& a) {
    return a.Animal >= 0 && a.Animal < int32_t(GroundAnimalList.size()) ? &GroundAnimalList[size_t(a.Animal)]
                                                                        : nullptr;
}

void FollowCell(MapAnimalItemType& a) {
    a.CellX = GetCellX(a.Pose.Position.x, a.Pose.Position.z);
    a.CellY = GetCellY(a.Pose.Position.x, a.Pose.Position.z);
}

// The player's rod: 0 without one (no rod is -1) or with a row the list lacks.
float RodPower() {
    if (PlayerCharacter < 0 || PlayerCharacter >= int32_t(CharacterList.size())) return 0;
    const int32_t rod = CharacterList[size_t(PlayerCharacter)].FishingRod;
    if (rod < 0 || rod >= int32_t(CharacterFishingRodList.size())) return 0;
    return CharacterFishingRodList[size_t(rod)].RodStrength;
}

bool BaitInWater() { return PlayerFishing.Active && PlayerFishing.State == 2; }

// A new escape direction for the hooked fish: at random, away from the player, and a little
// downward when the fish swims well above the ground.
void DrawPullDirection(const MapAnimalItemType& fish, float groundHeight) {
    const float x = (FrameRandom() - 0.5f) * 2, y = FrameRandom() - 0.6f, z = (FrameRandom() - 0.5f) * 2;
    Vector3Type pull = VectorNormalize(Vector3(x, y, z));
    if (VectorDot(pull, Toward(fish.Pose.Position, PlayerPose.Position)) > 0) pull = VectorNegate(pull);
    if (fish.Pose.Position.y - groundHeight > 1.0f) pull.y = FrameRandom() * -0.1f;
    PlayerFishing.FishVector = pull;
    SetFishPullTimer(2 + 4 * FrameRandom());
}

void Bite(int32_t index) {
    ResetFish();
    PlayerFishing.HookedAnimal = index;
    MapAnimalItemType& fish = MapAnimalList[size_t(index)];
    DrawPullDirection(fish, GetGroundHeight(fish.Pose.Position.x, fish.Pose.Position.z));
    fish.Speed = FishFightSpeedMin + (0.5f + 0.5f * FrameRandom()) * (FishFightSpeedMax - FishFightSpeedMin);
    PlayerFishing.State = 3;
}

// A fish off the line. True when it bit: the update ends for the frame.
bool SwimFreeFish(int32_t index, const AnimalItemType& type, float dt) {
    MapAnimalItemType& a = MapAnimalList[size_t(index)];
    PoseStateType& pose = a.Pose;
    if (pose.Action == AnimationStand) {
        AdvanceLoop(pose.AnimationTime, 20 * dt, 10);
        return false;
    }
    const Vector3Type& bait = PlayerFishing.Bait.Position;
    AdvanceLoop(pose.AnimationTime, 20 * dt * a.Speed, 20);
    const float before = VectorDistance(pose.Position, bait);
    pose.Position = VectorAdd(pose.Position, VectorScale(pose.Forward, dt * FishSwimFactor * a.Speed));
    const float ground = GetGroundHeight(pose.Position.x, pose.Position.z);
    if (pose.Position.y - ground < 0.1f) pose.Position = pose.PreviousPosition;
    pose.Position.y = std::min(pose.Position.y, WaterLevel - 0.4f);

    if (a.Flag) {
        a.Attraction = std::min(a.Attraction + dt, 0.25f);
        const Vector3Type bend = VectorSubtract(Toward(pose.Position, bait), pose.Forward);
        pose.Forward = VectorAdd(pose.Forward, VectorScale(bend, a.Attraction));
        pose.Forward.y = std::clamp(pose.Forward.y, -0.5f, 0.5f);
        pose.Forward = VectorNormalize(pose.Forward);
        if (PlayerFishing.HookedAnimal == -1 && BaitInWater() &&
            VectorDistance(pose.Position, bait) > before) {
            Bite(index);
            return true;
        }
    } else {
        pose.Forward.y = 0;
        pose.Position.y = a.Home.y;
    }
    pose.PreviousPosition = pose.Position;
    TurnAnimal(a, pose.Position.y - ground < 0.4f || VectorDistance(pose.Position, a.Home) > FishHomeRadius,
               {0.1f * a.Speed, /*ClimbOnTurn=*/true}, dt);

    // The lure: a bait moving sideways draws fish, one sinking straight down none.
    const Vector3Type& b = PlayerFishing.Bait.Direction;
    const float length = VectorLength(b);
    float lure = length > 0 ? std::hypot(b.x, b.z) / length : 0;
    if (lure > 0.2f) lure = (lure + 1) / 2;
    const float power = RodPower();
    lure = std::clamp(lure * power, 0.0f, 1.0f);
    const float reach = VectorDistance(bait, pose.Position);
    const float facing = VectorDot(Toward(pose.Position, bait), pose.Forward);
    if (PlayerFishing.HookedAnimal == -1 && BaitInWater() && lure * FishLureRange >= reach &&
        lure * facing >= FishFacingMin && power >= type.RequiredStrength) {
        if (!a.Flag) a.Attraction = 0;
        a.Flag = 1;
        a.Speed = FishIdleSpeed +
                  (FishApproachSpeed - FishIdleSpeed) * std::clamp(1 - reach / FishApproachRange, 0.0f, 1.0f);
    } else {
        a.Attraction -= 2 * dt;
        if (a.Attraction < 0) {
            a.Attraction = 0;
            a.Flag = 0;
            a.Speed = FishIdleSpeed;
        }
    }
    return false;
}

void PlayReelSound(int32_t level) { Sound.PlayBankSound(FXBank, FixedSounds.ReelSounds[level]); }

// The fish on the line: it swims along its heading, slowed when it heads away from the
// player, is drawn in by the reel and carries the bait. True when the line broke.
bool FightHookedFish(MapAnimalItemType& a, const AnimalItemType& type, float dt) {
    PoseStateType& pose = a.Pose;
    a.CalmDownTimer = std::max(0.0f, a.CalmDownTimer - FishStaminaDrain * dt);
    const Vector3Type angler = VectorAdd(PlayerPose.Position, VerticalAxis);
    pose.Action = AnimationWalk;
    AdvanceLoop(pose.AnimationTime, 20 * dt * a.Speed, 20);

    pose.Position = pose.PreviousPosition = PlayerFishing.Bait.Position;
    const Vector3Type toAngler = Toward(pose.Position, angler);
    const float pace = (VectorDot(pose.Forward, toAngler) + 1) / 2 + 0.2f;
    pose.Position = VectorAdd(pose.Position, VectorScale(pose.Forward, dt * pace * HookedSwimFactor * a.Speed));
    pose.Position = VectorAdd(
        pose.Position, VectorScale(Toward(pose.Position, angler), ReelFactor * dt * PlayerFishing.ReelSpeed));
    pose.Position.y = std::min(pose.Position.y, WaterLevel - 0.4f);
    const float ground = GetGroundHeight(pose.Position.x, pose.Position.z);
    if (pose.Position.y - ground < 0.1f) {
        pose.Position = pose.PreviousPosition;
        PlayerFishing.FishVector.y = 0.25f;
    }
    pose.PreviousPosition = pose.Position;

    // A new escape now and then; a tired fish fights weakly and now and then gets its
    // breath back.
    SetFishPullTimer(FishPullTimer() - dt);
    if (!(FishPullTimer() > 0)) {  // a NaN from a damaged save renews too
        DrawPullDirection(a, ground);
        const float spread = FrameRandom() * (FishFightSpeedMax - FishFightSpeedMin);
        if (a.CalmDownTimer > 0) {
            a.Speed = FishFightSpeedMin + spread;
        } else {
            a.Speed = FishFightSpeedMin + spread * 0.2f;
            if (FrameRandom() < 0.25f * dt) a.CalmDownTimer = (1 + 2 * FrameRandom()) * type.BiteWait * 60 * 0.25f;
        }
    }
    const Vector3Type toPlayer = Toward(pose.Position, PlayerPose.Position);
    Vector3Type& pull = PlayerFishing.FishVector;
    pull.x += (toPlayer.x - pull.x) * 0.05f * dt;
    pull.z += (toPlayer.z - pull.z) * 0.05f * dt;

    if (pose.Position.y - ground < 0.4f) {
        pose.Forward = VectorRotateAxis(pose.Forward, VerticalAxis, a.TurnSign * 0.1f * a.Speed);
        a.Turning = 1;
    } else if (a.Turning) {
        a.TurnSign = RandomTurnSign();
        a.Turning = 0;
    }
    PlayerFishing.Bait.Position = pose.Position;

    // The line: a fish heading away strains it, more while the player reels; it eases while
    // the button is let go and goes slack at once when the fish swims toward the player.
    const float away = -VectorDot(pose.Forward, Toward(pose.Position, angler));
    const bool reeling = KeyDownTable[KeyMouseLeft];
    if (away > 0) {
        const float strain = a.Speed * type.PullFactor * dt;
        PlayerFishing.LineTension += away * TensionPullFactor * strain;
        if (reeling)
            PlayerFishing.LineTension += TensionReelFactor * strain;
        else
            PlayerFishing.LineTension -= dt;
    } else {
        PlayerFishing.LineTension = 0;
    }
    if (PlayerFishing.LineTension > BreakingTension) {
        MouseButton = 0;
        KeyDownTable[KeyMouseLeft] = KeyDownTable[KeyMouseRight] = false;
        PlayerFishing.Active = false;
        PlayerFishing.State = 0;
        PlayerFishing.LineTension = 0;
        ResetFish();
        return true;
    }
    PlayerFishing.LineTension = std::max(PlayerFishing.LineTension, 0.0f);
    if (PlayerFishing.LineTension >= ReelSoundTension) {
        const int32_t level = std::clamp(RoundHalfEven((PlayerFishing.LineTension - ReelSoundTension) /
                                                       (BreakingTension - ReelSoundTension) * 9),
                                         0, ReelSoundCount - 1);
        if (PlayerFishing.ReelSoundLevel < level) PlayReelSound(level);
        PlayerFishing.ReelSoundLevel = level;
    }
    return false;
}

void SwimOnSurface(MapAnimalItemType& a, float dt) {
    PoseStateType& pose = a.Pose;
    if (StartWalk(pose)) return;
    AdvanceLoop(pose.AnimationTime, 80 * dt * a.Speed, 20);
    pose.Position = VectorAdd(pose.Position, VectorScale(pose.Forward, dt * a.Speed));
    const float ground = GetGroundHeight(pose.Position.x, pose.Position.z);
    if (pose.Position.y - ground < 0.1f) pose.Position = pose.PreviousPosition;
    pose.Forward.y = 0;
    pose.PreviousPosition = pose.Position;
    TurnAnimal(a, pose.Position.y - ground < 0.4f || VectorDistance(pose.Position, a.Home) > SwimmerHomeRadius,
               {0.025f * a.Speed, /*ClimbOnTurn=*/true}, dt);
}

// A walker steps by its rig's walk, never closer than 1 to the player, and stands on the
// terrain with its heading in the slope's plane.
void Walk(MapAnimalItemType& a, const AnimalItemType& type, float dt) {
    PoseStateType& pose = a.Pose;
    const int32_t rig = type.ModelRows.empty() ? -1 : type.ModelRows[0];
    const bool canWalk = Model.HasModelAnimation(rig, AnimationWalk);
    if (pose.Action == AnimationStand && !canWalk) {
        AdvanceLoop(pose.AnimationTime, Model.GetModelAnimationSpeed(rig, AnimationStand) * TimeScale,
                    Model.GetModelAnimationLength(rig, AnimationStand));
    } else if (!canWalk) {
        pose.Action = AnimationStand;
        pose.AnimationTime = 0;
    } else {
        StartWalk(pose);  // a standing walker begins its walk from the start and walks in this update
        pose.PreviousPosition = pose.Position;
        const float time = pose.AnimationTime;
        Model.AnimateModel(rig, pose, /*useFrames=*/false, /*speedFactor=*/1.0f, /*step=*/TimeScale);
        const float now = VectorDistance(pose.Position, PlayerPose.Position);
        if (now < VectorDistance(pose.PreviousPosition, PlayerPose.Position) && now < 1.0f) {
            pose.Position = pose.PreviousPosition;
            pose.AnimationTime = time;
        }
    }
    // Over a hole or off the map there is no ground to stand on: the walker keeps its height
    // rather than dropping to the no-ground mark; the frame there is upright.
    const float ground = GetGroundHeight(pose.Position.x, pose.Position.z);
    if (ground != NoGroundHeight) pose.Position.y = ground;
    Vector3Type down, ahead;
    GroundFrame(pose.Position.x, pose.Position.z, down, ahead);
    pose.Forward = VectorCross(VectorCross(pose.Forward, pose.Up), down);
    pose.Up = VectorNegate(down);
    pose.PreviousPosition = pose.Position;
    TurnAnimal(a, pose.Position.y - WaterLevel < 0.5f || VectorDistance(pose.Position, a.Home) > WalkerHomeRadius,
               {0.025f, /*ClimbOnTurn=*/false}, dt);
}

// A standing flyer takes off: it begins its flight from the start and flies in this update.
void Fly(MapAnimalItemType& a, float dt) {
    PoseStateType& pose = a.Pose;
    StartWalk(pose);
    AdvanceLoop(pose.AnimationTime, 20 * dt, 20);
    pose.Position = VectorAdd(pose.Position, VectorScale(pose.Forward, dt * 8 * a.Speed));
    const float floor = std::max(GetGroundHeight(pose.Position.x, pose.Position.z), WaterLevel);
    float& y = pose.Position.y;
    if (y - floor < 15) y += dt;
    if (y - floor > 25) y -= dt;
    if (y - floor >= 10) a.Flag = 1;  // once this high, never below 10 again
    if (a.Flag) y = std::max(y, floor + 10);
    pose.Forward.y = 0;
    pose.PreviousPosition = pose.Position;
    TurnAnimal(a, VectorDistance(pose.Position, a.Home) > FlyerHomeRadius, {0.025f * a.Speed, /*ClimbOnTurn=*/true},
               dt);
}

// One animal's step. True when the update ends for the frame (a bite or a break).
bool UpdateAnimal(int32_t index, float dt) {
    MapAnimalItemType& a = MapAnimalList[size_t(index)];
    const AnimalItemType* type = AnimalType(a);
    if (!type || !a.Controlled) return false;
    if (a.Pose.Action != AnimationStand && a.Pose.Action != AnimationWalk) return false;
    bool ends = false;
    switch (type->Kind) {
    case AnimalKindFish:
        ends = index == PlayerFishing.HookedAnimal ? FightHookedFish(a, *type, dt)
                                                   : SwimFreeFish(index, *type, dt);
        break;
    case AnimalKindSwimmer:
        SwimOnSurface(a, dt);
        break;
    case AnimalKindWalker:
        Walk(a, *type, dt);
        break;
    case AnimalKindFlyer:
        Fly(a, dt);
        break;
    default:
        return false;  // a kind from a damaged catalogue or save: left alone
    }
    if (!ends) FollowCell(MapAnimalList[size_t(index)]);
    return ends;
}

// Within one of the type's LOD distances; a type without any is never near enough.
bool WithinLod(const MapAnimalItemType& a, float distance) {
    const AnimalItemType* type = AnimalType(a);
    return type && std::any_of(type->LodDistances.begin(), type->LodDistances.end(),
                               [distance](float lod) { return distance <= lod; });
}

}  // namespace

float FishPullTimer() { return std::bit_cast<float>(PlayerFishing.FishWord); }
void SetFishPullTimer(float seconds) { PlayerFishing.FishWord = std::bit_cast<uint32_t>(seconds); }

void UpdateAnimals() {
    const float dt = TimeScale / NominalFrameRate;
    Vector3Type eye, look, up;
    eye = Camera.GetCameraPosition();
    Camera.GetCameraDirection(look, up);
    WalkViewCells(CellWindowAround(eye, SystemSettings.MAPSEEDIST), /*ring=*/0, [&](int32_t cell) {
        const IntegerListType& list = MapAnimalCells[cell];
        for (int32_t k = 0; k < list.Count(); ++k) {  // by place: a step may file animals anew
            const int32_t index = list[k];
            if (index < 0 || index >= int32_t(MapAnimalList.size())) continue;
            const MapAnimalItemType& a = MapAnimalList[size_t(index)];
            if (!a.Visible || !IsAnimalInView(eye, look, up, index)) continue;
            if (!WithinLod(a, std::hypot(a.Pose.Position.x - eye.x, a.Pose.Position.z - eye.z))) continue;
            if (UpdateAnimal(index, dt)) return false;  // the frame's one animal that ended its run
        }
        return true;
    });
}

void ResetFish() {
    for (size_t i = 0; i < MapAnimalList.size(); ++i) {
        MapAnimalItemType& a = MapAnimalList[i];
        const AnimalItemType* type = AnimalType(a);
        if (!type || type->Kind != AnimalKindFish) continue;
        PoseStateType& pose = a.Pose;
        pose.Forward.y = 0;
        pose.Forward = VectorNormalize(pose.Forward);
        pose.Action = AnimationWalk;
        pose.AnimationTime = 0;
        a.TurnSign = RandomTurnSign();
        a.Turning = 0;
        a.Speed = FishIdleSpeed;
        a.Flag = 0;
        a.Attraction = 0;
        a.CalmDownTimer = (1 + 2 * FrameRandom()) * type->BiteWait * 60;
        if (int32_t(i) != PlayerFishing.HookedAnimal) continue;
        // The fish let go settles in the water where it is and makes that its home.
        const float ground = GetGroundHeight(pose.Position.x, pose.Position.z);
        if (pose.Position.y - ground < 0.5f) pose.Position.y = ground + 0.5f;
        pose.Position.y = std::min(pose.Position.y, WaterLevel - 0.2f);
        a.Home = pose.Position;
        FollowCell(a);
    }
    PlayerFishing.HookedAnimal = -1;
}
