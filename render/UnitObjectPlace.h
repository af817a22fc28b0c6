// Placing a map object's model at a level of detail for the passes that draw or test it
// from another point of view than the eye's object pass: the flare test (toward the camera),
// the shadow map (toward the light) and the stencil volumes.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"

// The level of detail for a horizontal distance: the first entry of LodDistances that is
// not below it; -1 when none is (too far) or the type has none.
int32_t ObjectLevel(const ObjectItemType& type, float distance);
// The horizontal distance by which an object's level is chosen: to its position, or to its
// cell's centre for distance mode 1.
float ObjectLevelDistance(const MapObjectItemType& object, const ObjectItemType& type,
                          const Vector3Type& eye);
// Places model `level` of the type where the object stands (raised by its height offset,
// part 1 at rest, its scale). Facing mode 1 turns it along `facing` with up (0, 1, 0), mode
// 2 along `facing` flattened, any other mode keeps the object's own direction and up.
// Returns the model row, -1 when the type has no model at that level.
int32_t PlaceObjectLevel(int32_t object, const ObjectItemType& type, int32_t level,
                         const Vector3Type& facing);
