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

// The part classes, as the clip slots of the world queries (a type's ClipParts row): the
// on-foot surface query, the rifle and sniper traces, the heavy-rifle trace and the
// vehicle surface query.
constexpr int32_t PartClassTable[4] = {1, 2, 4, 4};
constexpr int32_t ClipSlotOnFootSurface = PartClassTable[0], ClipSlotRifleTrace = PartClassTable[1],
                  ClipSlotHeavyRifleTrace = PartClassTable[2], ClipSlotVehicleSurface = PartClassTable[3];
