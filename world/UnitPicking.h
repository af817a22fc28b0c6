// Mouse picking: the map object under the cursor in the 3D menu scene and in the free
// strategy view. The player controller calls these every frame in those modes and raises
// the menu and strategy events on the answer.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

constexpr int32_t MenuPickRadius = 2;       // cells around the camera
constexpr int32_t StrategyPickRadius = 32;  // cells around the camera
constexpr int32_t PickClipSlot = 2;         // the clip part the menu pick tests

// The pick ray through the cursor (MouseX, MouseY): from the camera along the returned unit
// direction.
Vector3Type PickRayDirection();
// The menu object (menu byte 1, solid type) nearest along the pick ray; -1 when none.
int32_t PickMenuObject();
// The object of a strategy type with a strategy event handler nearest along the pick ray;
// -1 when none.
int32_t PickStrategyObject();
