// The frame's state and the few routines over it that every pass shares.
#include "render/UnitFrameState.h"

#include <algorithm>

#include "base/UnitGlobal_Screen.h"
#include "graphics/UnitCamera.h"

FrameContextType FrameContext;
MatrixType EyeMatrices[EyeMatrixCount];
// Identity until the first frame sets them, at program start as after a reset.
static const bool EyeMatricesReady = [] {
    // EyeMatrices is defined above in the same file, so its own initialisation is complete before
    // this loop writes to it.
    for (MatrixType& m : EyeMatrices) m = MatrixIdentity();
    return true;
}();
Vector3Type SunPosition, MoonPosition;

int32_t MirrorObject = -1;
float MirrorDistance = 0;
bool WaterInView = false;

float EyeFieldOfView = DefaultEyeFieldOfView;
int32_t ZoomLevel = 0;
int32_t MaskIndex = -1;
float FogStartFraction = DefaultFogStartFraction;
float FogEndFraction = DefaultFogEndFraction;
// ResetRenderState repeats this literal, so change both together.
float FogDensity = 0.025f;
int32_t RegionWalkRadius = DefaultRegionWalkRadius;
float LightSourceFieldOfView = DefaultLightFieldOfView;

TextureId BackBufferSurface = 0;
DepthSurfaceId BackBufferDepthSurface = 0;

void ResetRenderState() {
    // The fresh rectangles end at -1, so ForEachNearCell visits nothing until a frame fills them.
    FrameContext = FrameContextType{};
    for (MatrixType& m : EyeMatrices) m = MatrixIdentity();
    SunPosition = MoonPosition = Vector3Type{};
    EyeFieldOfView = DefaultEyeFieldOfView;
    ZoomLevel = 0;
    MaskIndex = -1;
    FogStartFraction = DefaultFogStartFraction;
    FogEndFraction = DefaultFogEndFraction;
    FogDensity = 0.025f;
    RegionWalkRadius = DefaultRegionWalkRadius;
    LightSourceFieldOfView = DefaultLightFieldOfView;
    BackBufferSurface = 0;
    BackBufferDepthSurface = 0;
}

GridRectType GridRectAround(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t maxX, int32_t maxY) {
    GridRectType r;
    // Each end is clamped on its own: x 2, rx 6, maxX 20 gives 0..8, while x -10 gives 0..0, a
    // border column rather than an empty range. A negative maximum counts as 0, because std::clamp
    // needs its low bound not above its high one.
    r.Left = std::clamp(x - rx, 0, std::max(maxX, 0));
    r.Right = std::clamp(x + rx, 0, std::max(maxX, 0));
    r.Top = std::clamp(y - ry, 0, std::max(maxY, 0));
    r.Bottom = std::clamp(y + ry, 0, std::max(maxY, 0));
    return r;
}

// Height over width, so 1920 x 1080 gives 0.5625; the casts prevent integer division.
float ScreenAspect() { return ScreenWidth > 0 ? float(ScreenHeight) / float(ScreenWidth) : 1.0f; }

// Reads the eye from FrameContext, so the frame must have filled that first.
void RestoreEyeCamera() {
    const FrameContextType& f = FrameContext;
    Camera.SetCameraPosition(f.Eye);
    Camera.SetCameraDirection(f.Direction, f.Up);
    Camera.SetCameraFov(EyeFieldOfView, ScreenAspect());
}
