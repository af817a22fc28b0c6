// Map objects moving on ways: the per-frame step of an object that a script set going along
// a way. It ramps the speed toward the target speed, brings the object to the way's first
// point, runs it along the curve segments by arc length, turns it along the curve, raises
// the way events, writes the number of each point it heads for where the start bound it,
// lets the way movers keep apart, raises the object's near and far events against the player
// and offers its move sound. Steered objects (kind 10) turn toward their way point instead
// of running on the curve.
//
// Every event handler runs at once and may change, add or delete map objects: the step
// looks its object up again after each one and goes on with what the handler left.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// Constants of the way step (the collision ones are the way movers').
constexpr float SteerTurnRate = 2.0f;      // radians per second, a steered object's turn limit
constexpr float WayHeadingSpan = 0.5f;     // curve parameter behind and ahead that sets the heading
constexpr float UndergroundLevel = -1.0f;  // height over the terrain below which a mover is under it
constexpr float PassingChord = 1.8f;       // the first point is passed when the unit bearing flips this much
constexpr float AtSpeedShare = 0.99f;      // below this share of the target speed a mover still speeds up
constexpr float BankLimit = 0.707f;        // a steered object banks into a turn while its up is steeper
constexpr float LevellingRate = 0.2f;      // per second, a steered object's up back to vertical

// Moves map object `object` one frame on its way. startPosition and startHeight are its
// Position and HeightOffset before its row's update began (a flight may have moved it since).
// Returns the object's row afterwards, -1 when a handler deleted it or replaced the world.
int32_t StepObjectOnWay(int32_t object, const Vector3Type& startPosition, float startHeight);
