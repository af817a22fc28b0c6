// Internals shared by the world tests of placed models (moves, reach, shots and picks):
// the solid-object rule, the cell squares they walk, the level of detail chosen by the
// camera's distance, the placement of that level's model, and one ray against a model.
#pragma once

#include <cstdint>

#include "base/UnitGlobal.h"
#include "graphics/UnitMesh.h"

// A solid object: Visible, its ObjectType's VisibleSwitch on and SolidFlag set, and a kind
// other than 1, 3, 4, 6 and 7. False for a bad row.
bool IsSolidObject(int32_t object);
bool IsSolidKind(uint8_t kind);                        // the kind part of the rule
const ObjectItemType* ObjectTypeRow(int32_t typeRow);  // nullptr outside GroundObjectList

// The cells of the map within radius columns and rows of (column, row), clamped to the map,
// as a rectangle; empty (first > last) when nothing of it lies on the map.
struct CellSquareType {
    int32_t FirstColumn = 0, LastColumn = -1, FirstRow = 0, LastRow = -1;
};
CellSquareType CellSquare(int32_t column, int32_t row, int32_t radius);

float HorizontalDistance(const Vector3Type& a, const Vector3Type& b);

// Whether the object and the type's nearest model exist, so that the type's test radius
// (which does not depend on where the model was placed last) can be read and the model
// placed; the tests read the radius first and place only the objects within reach.
bool TestableObject(int32_t object, int32_t typeRow);

// The first level whose LOD distance is at least the camera's horizontal distance to the
// point and whose model exists; -1 when none.
int32_t CameraLevelOfDetail(const ObjectItemType& type, const Vector3Type& point);
// Poses that level's model at the object's animation time, places it where the object
// stands, turns it by the level's front mode and scales it. The model row, -1 when missing.
int32_t PlaceLevelModel(int32_t object, int32_t typeRow, int32_t level);

// The nearest hit of a ray against a placed model: the clip part of clipSlot (every part
// tested) when the type names one for that slot, else the whole model (pickable parts
// only, or every part when allParts). False when nothing is hit.
bool NearestModelHit(int32_t model, const ObjectItemType& type, int32_t clipSlot, bool allParts,
                     const Vector3Type& origin, const Vector3Type& direction, RayHitType& hit);
