// Services of other renderer units that the object, item, character and animal passes
// call: the visibility tests, the ground colour, the walks' effect steps and the 3D text
// (their own headers), and the reflection camera's matrices.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitMath.h"
#include "render/UnitFXDraw.h"
#include "render/UnitGroundBuilder.h"
#include "render/UnitText.h"
#include "render/UnitVisibility.h"

// The reflection camera's view and projection, as the reflection pass kept them.
void GetReflectionMatrices(MatrixType& view, MatrixType& projection);
