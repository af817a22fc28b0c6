// Solid objects and the rays the world tests cast at them. A solid object blocks walkers,
// thrown objects, shots, the line of reach, menu picks and the camera. Moves, reach, shots
// and menu picks all ask one question of the objects listed in some cells: where does a
// ray first meet one of them? NearestSolidHit answers it, placing each candidate's model
// afresh (a type's models are shared by its objects) and skipping the objects whose test
// radius ends beyond the ray's reach.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "graphics/UnitMesh.h"
#include "world/UnitGrid.h"

// A solid object: Visible, its ObjectType's VisibleSwitch on and SolidFlag set, and a solid
// kind (base/UnitObjectKinds.h). False for a bad row.
bool IsSolidObject(int32_t object);

// The cells of the map within radius columns and rows of (column, row), clamped to the map,
// as a rectangle; empty (first > last) when nothing of it lies on the map or the radius is
// negative.
CellSquareType CellSquare(int32_t column, int32_t row, int32_t radius);
// The square's cells as cell indices, rows outer, columns inner.
void SquareCells(const CellSquareType& square, std::vector<int32_t>& cells);
// The square's cells whose centre (at height 0) lies within `width` of the horizontal line
// from `origin` along `direction`, columns outer, rows inner.
void CorridorCells(const CellSquareType& square, const Vector3Type& origin, const Vector3Type& direction,
                   float width, std::vector<int32_t>& cells);

float HorizontalDistance(const Vector3Type& a, const Vector3Type& b);

// Whether the object and the type's nearest model exist, so that the type's test radius
// (which does not depend on where the model was placed last) can be read and the model
// placed; the tests read the radius first and place only the objects within reach.
bool TestableObject(int32_t object, int32_t typeRow);

// The first level whose LOD distance is at least the camera's horizontal distance to the
// point and whose model exists; -1 when none.
int32_t CameraLevelOfDetail(const ObjectItemType& type, const Vector3Type& point);

// The nearest hit of a ray against a placed model: the clip part of clipSlot (every part
// tested) when the type names one for that slot, else the whole model (pickable parts
// only, or every part when allParts). False when nothing is hit.
bool NearestModelHit(int32_t model, const ObjectItemType& type, int32_t clipSlot, bool allParts,
                     const Vector3Type& origin, const Vector3Type& direction, RayHitType& hit);

// A ray cast at the objects listed in some cells, and which of them it meets.
struct SolidRayType {
    Vector3Type Origin, Direction;
    float Reach = 0;          // an object whose test radius ends farther from the origin is skipped
    int32_t ClipSlot = -1;    // the own type's clip part of this slot, where it names one
    bool AllParts = false;    // whole models: every part, not only the pickable ones
    bool CameraLevel = true;  // the level the camera's distance chooses; false: the nearest model
    float MinDistance = 0;    // hits nearer than this do not count
    bool (*Takes)(int32_t object) = IsSolidObject;  // which listed objects take part
};
struct SolidHitType {
    int32_t Object = -1;  // MapObjectList row, -1 no hit
    float Distance = -1;  // from the origin to the hit
    Vector3Type Point;
};
// The nearest hit among the objects listed in the cells, in list order (the first found wins
// a tie); each object's model is posed at its animation time and placed where it stands.
SolidHitType NearestSolidHit(std::span<const int32_t> cells, const SolidRayType& ray);
// The same over the cells of a square, rows outer, columns inner (SquareCells' order): the
// moves' and thrown objects' question, asked of 121 cells every step.
SolidHitType NearestSolidHit(const CellSquareType& square, const SolidRayType& ray);
