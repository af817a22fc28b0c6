// What the movers of the game update share: the one way of turning toward a direction
// and the part classes of their surface queries and traced shots.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// Turns forward about the vertical toward the horizontal direction toward: the side value
// s = forward . (toward x (0, 1, 0)), clamped to +-limit, is the angle in radians by which
// forward turns (VectorRotateAxis about (0, 1, 0)). A mover facing away from toward turns
// by nothing until it is off the line: the side value is 0 there.
Vector3Type TurnToward(const Vector3Type& forward, const Vector3Type& toward, float limit);

// The rate at which characters turn, toward a target or toward a conversation partner:
// radians per second.
constexpr float CharacterTurnRate = 8.0f;

// The part classes, as the clip slots of the world queries (a type's ClipParts row): the
// on-foot surface query, the rifle and sniper traces, the heavy-rifle trace and the
// vehicle surface query.
constexpr int32_t PartClassTable[4] = {1, 2, 4, 4};
constexpr int32_t ClipSlotOnFootSurface = PartClassTable[0], ClipSlotRifleTrace = PartClassTable[1],
                  ClipSlotHeavyRifleTrace = PartClassTable[2], ClipSlotVehicleSurface = PartClassTable[3];

struct CharacterItemType;
struct CharacterMeshItemType;
struct PoseStateType;

constexpr float RideTolerance = 0.25f;  // feet this near an object's surface ride with it
constexpr float LeastStep = 0.4f;       // the least step the support query looks ahead by

// The sound of a walker's feet: the SOUNDSTEP sound of the type of the object it stands on
// when that has one, else `fallback`.
int32_t StandingSound(const CharacterItemType& c, int32_t fallback);

// The velocity of a walker that steps off an edge: half the jump speed along its walking
// direction (backward, left or right by its walking action; nothing for any other action),
// its horizontal part scaled by the character's forward jump factor, never upward.
Vector3Type WalkOffVelocity(const CharacterItemType& c, const PoseStateType& pose);

// The level of detail of a legs entry for a viewer `distance` away: the first whose distance
// reaches it, else the last; whether that level's frames are baked. An entry without
// levels has none to bake.
bool LegsFramesBaked(const CharacterMeshItemType& legs, float distance);
