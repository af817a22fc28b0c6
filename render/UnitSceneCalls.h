// Services of other renderer units that the object, item, character and animal passes
// call: the visibility tests and the ground colour (their own headers), and the walks'
// effect steps and the reflection camera's matrices, which are entries of
// render/pending.cpp until their units land, and the 3D text (render/UnitText.h).
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitMath.h"
#include "render/UnitGroundBuilder.h"
#include "render/UnitText.h"
#include "render/UnitVisibility.h"

// The walks' effect steps: ageing before a region's objects, the far effects after them,
// the near effects after a cell's objects.
void AgeRegionEffects(int32_t region);
void DrawFarEffects(int32_t region);
void DrawNearEffects(int32_t cell);

// The reflection camera's view and projection, as the reflection pass kept them.
void GetReflectionMatrices(MatrixType& view, MatrixType& projection);
