// World services that the world data calls: putting a character's inventory row to use
// and spawning an effect. Their units declare them as well when they land.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// Puts inventory row InvRow of CharacterList row Character to use (equips or shows it);
// Force uses it even when it is in use already, Mode 1 is silent, Holster puts a drawn
// weapon away. Rows out of range do nothing.
void UseCharacterItem(int32_t Character, int32_t InvRow, bool Force, int32_t Mode, bool Holster);

// Starts an effect of FXKindList row Kind and returns the MapFXList row it filled, -1 none.
int32_t SpawnFX(int32_t Kind, const Vector3Type& Position, const Vector3Type& Direction,
                const Vector3Type& Up, float Lift, float Size, float Delay, uint8_t Mode);
