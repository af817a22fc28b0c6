/*
 * Copies an engine matrix element by element into the device's type, and applies one texture
 * stage's operations as the state block StageOps builds.
 */
#include "graphics/UnitMeshDrawDevice.h"

#include "platform/DrawDevice.h"
#include "platform/DrawStates.h"

DrawMatrixType ToDeviceMatrix(const MatrixType& m) {
    DrawMatrixType d;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) d.m[i][j] = m.m[i][j];
    return d;
}

void SetStageOps(TDrawDevice& d, int stage, uint32_t colourOp, uint32_t colourArg2, uint32_t alphaOp,
                 uint32_t alphaArg2) {
    ApplyDeviceStates(d, StageOps(stage, colourOp, colourArg2, alphaOp, alphaArg2));
}
