// Placing a map object's model: the level of detail for a distance, and the one routine that
// poses a level's model where the object stands (root, turn by the level's front mode, part 1
// at rest, scale, a fitted object's own vertices). A type's models are shared by all its
// objects, so every pass and every world test places the model afresh before it draws or
// tests it; they differ only in where the facing modes look from and in which of the kinds'
// own rules they keep, which ObjectPlacementType says.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"

// The level of detail for a horizontal distance: the first entry of LodDistances that,
// times `ratio`, is not below it; -1 when none is (too far) or the type has none.
int32_t ObjectLevel(const ObjectItemType& type, float distance, float ratio = 1.0f);
// The horizontal distance by which an object's level is chosen: to its position, or to its
// cell's centre for distance mode 1.
float ObjectLevelDistance(const MapObjectItemType& object, const ObjectItemType& type,
                          const Vector3Type& eye);

// Turns a model's root by a front mode: mfFull looks along `toward`, mfHorizontal along it
// with its height dropped (both with up (0, 1, 0)); any other mode takes direction and up.
void TurnModelRoot(int32_t model, uint8_t frontMode, Vector3Type toward, const Vector3Type& direction,
                   const Vector3Type& up);

// How a pass or a test places an object's model.
struct ObjectPlacementType {
    Vector3Type Viewer;                // the facing modes turn the model to look from here at the object
    std::optional<Vector3Type> Along;  // or, when set, along this direction (the light's)
    bool KindRoots = true;             // kind 1 stands at height HeightOffset and kind 6 keeps its root
    bool RestPartOne = true;           // part 1 at the origin looking along +z (a posed model keeps its own)
    bool Pose = false;                 // posed at the object's animation time first
};
// Places model `level` of object type typeRow where map object `object` stands: the root
// at the object's position raised by its height offset, turned by the level's front mode,
// part 1 at rest, every part scaled by the object's scale, and the placement's vertices the
// object's own fit to the ground (kind 5) or the model's own. Returns the model row; -1 (and
// nothing placed) when the object, the type, the level or its model does not exist.
int32_t PlaceObjectAtLevel(int32_t object, int32_t typeRow, int32_t level, const ObjectPlacementType& how);

// The positions of a part's vertices as the model holds them (a line object's points);
// none for a model or part that does not exist.
std::vector<Vector3Type> PartVertexPositions(int32_t model, int32_t part);
