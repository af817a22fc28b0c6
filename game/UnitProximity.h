// Proximity triggers: the near, far and zone events of characters, objects and items that
// a moving player or character crosses, tested on one frame's motion.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// The player moved from previous by motion this frame; zone: the player is on the ground.
void PlayerNearEvents(const Vector3Type& previous, const Vector3Type& motion, bool zone);
// Character row `instance` moved from previous by motion this frame: tested against the
// player's position with the character's radii; zone: it is on the ground.
void CharacterNearEvents(int32_t instance, const Vector3Type& previous, const Vector3Type& motion, bool zone);
// The player landed at point: everything within its near radius gets EVENT_ZONE.
void ZoneEvents(const Vector3Type& point);
