// Small helpers of the graphics core's draws on the drawing device. The device itself is
// D3DDevice (base/UnitGlobal_Device.h), the only route to it: every draw, state setter, light and
// camera of the graphics core uses it and touches no device while it is null (loading,
// residency, picking and batch filling still work). Buffers and images: UnitMeshDevice.h.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"
#include "platform/DrawDevice.h"

// The engine's matrices have the device's layout; this only changes the type.
DrawMatrixType ToDeviceMatrix(const MatrixType& m);
// One texture stage's colour and alpha operations, with the texture as first argument of both.
void SetStageOps(TDrawDevice& d, int stage, uint32_t colourOp, uint32_t colourArg2, uint32_t alphaOp,
                 uint32_t alphaArg2);
