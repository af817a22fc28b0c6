// Shots, blasts and throws: a bullet or arrow followed over the terrain, the solid objects
// and the characters; damage, camera shake, knock-back and flight spread from an exploding
// object; map objects and the player's character launched on a flight. Hits and damage
// are reported through the script events at once, inside the routine that found them.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

constexpr float ShakeRange = 128.0f;
constexpr float KnockBackSpeed = 12.0f;
constexpr int32_t ShotCellRadius = 8;
constexpr int32_t ShotCorridor = 2;            // cells either side of the shot line
constexpr float TriangleGrowth = 0.01f;        // terrain triangles grow by this before the test
constexpr float CharacterHitHalfWidth = 0.3f;  // the character hit box, centred 0.9 above its position
constexpr float CharacterHitHalfHeight = 0.9f;
constexpr float CharacterHitCentre = 0.9f;

// Hit kinds of TraceShot.
constexpr uint8_t ShotHitNothing = 0, ShotHitCharacter = 1, ShotHitObject = 3, ShotHitTerrain = 5;
constexpr uint8_t ShooterCharacter = 1;  // ShooterKind: a character with MapCharacterList row ShooterIndex

// A shot as TraceShot takes it, and as its observer sees it.
struct TracedShotType {
    Vector3Type Start, Direction;            // the direction is a unit vector
    uint8_t ShooterKind = ShooterCharacter;  // with ShooterIndex, the one the shot passes over
    float Damage = 0;
    int32_t ShooterIndex = -1;  // -1 none
    int32_t ClipSlot = -1;      // the type clip part the objects are tested with
    bool NoDamage = false;      // a test of the line only: no damage, no hit events
};
// Where a shot ended. Index is a MapCharacterList row (kind 1), a MapObjectList row (kind 3)
// or -1; Point is the shot's start when nothing was hit.
struct ShotHitType {
    uint8_t Kind = ShotHitNothing;
    int32_t Index = -1;
    Vector3Type Point;
};

// Follows a shot from its start along its direction. Unless NoDamage, the hit takes the
// damage and the hit events are raised; a spark (HIT01) marks an object or terrain hit.
ShotHitType TraceShot(const TracedShotType& shot);

// Every TraceShot call as an observer sees it: told first, whatever the shot then hits, so
// tests can check which shots were traced and from where.
using ShotObserver = void (*)(const TracedShotType& shot);
void SetShotObserver(ShotObserver observer);  // nullptr: none

// Blasts from a map object owner (owner kind 3); BlastPushMapObjects also from a character
// (owner kind 1). Full effect within innerRadius, falling to none at outerRadius.
void BlastMapObjects(uint8_t ownerKind, int32_t ownerIndex, float damage, float innerRadius,
                     float outerRadius);
void BlastCharacters(uint8_t ownerKind, int32_t ownerIndex, float damage, float innerRadius,
                     float outerRadius);
void BlastPushMapObjects(uint8_t ownerKind, int32_t ownerIndex, float force, float innerRadius,
                         float outerRadius);

// Launches map object `index` (owner kind 3) along its own axes; a speed of 0 or less stops it.
void ThrowMapObject(uint8_t ownerKind, int32_t index, float speed, float upPart, float forwardPart,
                    float sidePart);
// A jump of the player's character onto map object targetIndex (owner kind 3).
void ThrowMainCharacter(uint8_t ownerKind, int32_t ownerIndex, int32_t targetIndex, float arcFactor);

// Names map object `index` in an active row of ActiveObjectList (its own row, else the first
// free one, else a new one). Nothing for a row outside MapObjectList.
void EnterActiveObject(int32_t index);
