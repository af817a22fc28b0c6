// Services of other renderer units that the object, item, character and animal passes
// call: the visibility tests and the ground colour (their own headers), and the walks'
// effect steps, the reflection camera's matrices and the 3D text, which are entries of
// render/pending.cpp until their units land.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitMath.h"
#include "render/UnitGroundBuilder.h"
#include "render/UnitVisibility.h"

// The walks' effect steps: ageing before a region's objects, the far effects after them,
// the near effects after a cell's objects.
void AgeRegionEffects(int32_t region);
void DrawFarEffects(int32_t region);
void DrawNearEffects(int32_t cell);

// The reflection camera's view and projection, as the reflection pass kept them.
void GetReflectionMatrices(MatrixType& view, MatrixType& projection);

// A text drawn in the scene, facing along forward.
void DrawText3D(const Vector3Type& position, const Vector3Type& forward, const Vector3Type& up,
                const std::string& text, uint32_t colour, float size);
