// World services that the world data calls and whose units are not built yet; each unit
// declares its service as well when it lands.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// Starts an effect of FXKindList row Kind and returns the MapFXList row it filled, -1 none.
int32_t SpawnFX(int32_t Kind, const Vector3Type& Position, const Vector3Type& Direction,
                const Vector3Type& Up, float Lift, float Size, float Delay, uint8_t Mode);
