// Effects: the fires, smokes, smudges, shock flashes, blasts, line streaks, hit sparks and
// muzzle flashes of the world. Each live effect is a row of MapFXList; this unit creates
// them (SpawnFX, CreateObjectEffects) and the renderer ages, moves and draws them
// (render/UnitFXDraw.h).
//
// Particle scatter and emission draw from one random source, uniform in [0, 1), in a
// fixed order, so a seeded source gives the same effects every run; tests put their own
// source in its place.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

constexpr int32_t EffectKindCount = 18;
// The built-in kinds by name; the row is the kind.
extern const char* const EffectNames[EffectKindCount];

constexpr uint8_t FXNone = 0, FXFire01 = 1, FXFire02 = 2, FXSmoke01 = 3, FXSmoke02 = 4, FXSmoke03 = 5,
                  FXSmuga01 = 6, FXShock01 = 7, FXShock02 = 8, FXBlow01 = 9, FXBlow02 = 10, FXBlow03 = 11,
                  FXBlow04 = 12, FXLine01 = 13, FXLine02 = 14, FXHit01 = 15, FXHit02 = 16, FXShot01 = 17;
constexpr uint8_t FXAttachObject = 3;  // AttachKind of an effect that follows a map object

// The first row of EffectNames equal to the (already upper-case) name; -1 when none.
int32_t FindEffectKind(const char* name);

// Fills the first free MapFXList row (appending one when every row is in use) with an effect
// of the kind and enters it into the grid; returns the row, or -1 for a kind outside 0..17.
// Shock and hit kinds are moved a tenth of the way toward the camera; the blast kinds
// scatter their particles.
struct FXSpawnType {  // an effect's own start values (MapFXItemType's fields of the same names)
    float Lift = 0;
    float Size = 1;
    float Delay = 0;
    uint8_t Mode = 0;
};
int32_t SpawnFX(int32_t kind, const Vector3Type& position, const Vector3Type& direction,
                const Vector3Type& up, const FXSpawnType& how = {});

// The effects a map object's frame model names in its part names ("KIND|size|delay",
// fields split by "|" or ","); nothing for a row outside MapObjectList.
void CreateObjectEffects(int32_t index);

// The random source: a number in [0, 1) per call.
using FXRandomSourceType = float (*)();
float FXRandom();
void SetFXRandomSource(FXRandomSourceType source);  // nullptr: the built-in generator
void SeedFXRandom(uint32_t seed);                   // reseeds the built-in generator

void ResetEffects();  // built-in generator back, seeded with its start seed
