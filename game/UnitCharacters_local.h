// Shared by the character update and the behaviour step it runs: what one call of
// UpdateCharacters reads once, the live pose of a placement, the turn toward a target and
// the one way of changing an action. Not for other units.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"

// What a call of UpdateCharacters reads at its start and hands on to every row.
struct CharacterFrameType {
    float Dt = 0;  // TimeScale / NominalFrameRate seconds
    Vector3Type CameraPosition, CameraDirection{0, 0, 1}, CameraUp{0, 1, 0};
    int32_t ShotSounds = 0;  // audible shots of this call so far; at most two are heard
};

// The placement's character, nullptr when the row or its character is gone. Handlers run
// by an update may add or delete rows: callers look both up again after every event.
CharacterItemType* PlacedCharacter(int32_t instance);
// The pose an update works on: PlayerPose for the player's character (its own row keeps
// the pose it had), else the row's own; nullptr when the row or its character is gone.
PoseStateType* LivePose(int32_t instance);

// Turns the pose toward the point T about the vertical: u is the horizontal unit direction
// toward T (a zero vector gives (0, 0, 1)), d the full distance. The turn per update is
// CharacterTurnRate x dt, four times that within 10 units and a quarter beyond 50; the
// forward vector stays horizontal.
struct TurnResultType {
    Vector3Type Toward;
    float Distance = 0;
};
TurnResultType TurnTowardPoint(PoseStateType& pose, const Vector3Type& T, float dt);

// Sets an action: a different one starts from time 0; the same one runs on.
void SetPoseAction(PoseStateType& pose, uint8_t action);

// The behaviour step of a placement in free motion (its character alive): walked is the
// horizontal distance its animation moved it in this update, groundHeight the new height
// of the ground step.
void RunBehaviourStep(int32_t instance, float walked, float groundHeight, CharacterFrameType& frame);
