// Connects the mesh engine's buffer and image hooks to the drawing device. The start-up
// calls it once the device exists; tests call it with the recording back end.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"
#include "platform/DrawDevice.h"

// Also makes the device the one the mesh engine's draws, the lights and the cameras
// use. UseMemoryMeshDevice takes it away again.
void UseDrawDeviceForMesh(TDrawDevice& device);

// The device of the graphics core's draws and state setters; nullptr: they touch no
// device (loading, residency, picking and batch filling still work).
extern TDrawDevice* GraphicsDevice;

// The engine's matrices have the device's layout; this only changes the type.
DrawMatrixType ToDeviceMatrix(const MatrixType& m);
// One texture stage's colour and alpha operations, with the texture as first argument of both.
void SetStageOps(TDrawDevice& d, int stage, uint32_t colourOp, uint32_t colourArg2, uint32_t alphaOp,
                 uint32_t alphaArg2);
