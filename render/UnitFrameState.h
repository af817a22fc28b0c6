// The frame's state: what the frame computes at its start and hands to the passes that
// follow (the eye, the cell and region rectangles, the fog colour, the main target) in
// FrameContext; the eye's and the light camera's matrices for the passes that project
// textures; the sun and the moon; what earlier passes found for later ones (the mirror, the
// water in view); the back buffer; and the script-set view state with its start values.
// The passes read it and RenderFrame (render/UnitRender.h) fills it, so every pass includes
// this header and none the pipeline's. ResetRenderState puts all of it back but the mirror
// and the water in view, which ResetWater (render/UnitWater.h) puts back.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"
#include "platform/DrawDevice.h"
#include "world/UnitGrid.h"

constexpr float DefaultEyeFieldOfView = 1.0471976f;    // pi/3
constexpr float DefaultLightFieldOfView = 0.1308997f;  // pi/24
constexpr float LightCameraAspect = 512.0f / 1024.0f;
constexpr float DefaultFogStartFraction = 0.6f, DefaultFogEndFraction = 0.85f;
constexpr int32_t DefaultRegionWalkRadius = 6;

// A rectangle of cells or regions, inclusive on both ends.
struct GridRectType {
    int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;  // empty by default
};

// What the frame computes at its start and hands to the passes that follow.
struct FrameContextType {
    Vector3Type Eye, Direction{0, 0, 1}, Up{0, 1, 0};
    float Step = 0;           // seconds: TimeScale / NominalFrameRate
    bool UnderWater = false;  // the eye is strictly below WaterLevel
    uint32_t FogColor = 0;    // ARGB of the clear and the fog
    int32_t EyeCellX = 0, EyeCellY = 0;
    int32_t EyeRegionX = 0, EyeRegionY = 0;
    GridRectType NearCells[2];    // radius MAPSEEDIST
    GridRectType Cells8;          // radius 8
    GridRectType ViewCells;       // radii round(4 x VIEWDISTMAX / 448), held to 1024; no pass reads it
    GridRectType WalkRegions;     // the region walk radius
    GridRectType NearRegions[2];  // radius 1
    bool SceneTarget = false;     // the main target is SceneTexture
};
extern FrameContextType FrameContext;

// The eye's view, projection and their inverses, then the light camera's four.
enum EyeMatrixIndex : int32_t {
    EyeView = 0,
    EyeProjection = 1,
    EyeViewInverse = 2,
    EyeProjectionInverse = 3,
    LightView = 4,
    LightProjection = 5,
    LightViewInverse = 6,
    LightProjectionInverse = 7,
    EyeMatrixCount = 8
};
extern MatrixType EyeMatrices[EyeMatrixCount];

// The last sun and moon positions (SunUpdateTimer paces them; world/UnitCameraControl.h).
extern Vector3Type SunPosition, MoonPosition;

// What the mirror search and the region pass found for the passes after them.
extern int32_t MirrorObject;  // the nearest visible mirror object this frame, -1 none
extern float MirrorDistance;  // its horizontal distance from the eye
extern bool WaterInView;      // set by the frame's region pass: a visible region holds water

// Script-set view state (VIEW, VIEW_DIST, FOG, MASK, LIGHT_SOURCE).
extern float EyeFieldOfView;          // pi/3 unless VIEW changed it
extern int32_t ZoomLevel;             // 1..3 in the zoom view
extern int32_t MaskIndex;             // 0..3 a mask overlay, -1 none
extern float FogStartFraction;        // of ViewDistance; 0.6
extern float FogEndFraction;          // 0.85
extern float FogDensity;              // the density of the fog in force
extern int32_t RegionWalkRadius;      // regions around the eye's region walked; 6
extern float LightSourceFieldOfView;  // field of view of the light-source object's camera

// The back buffer and its depth surface as the frame took them from the device.
extern TextureId BackBufferSurface;
extern DepthSurfaceId BackBufferDepthSurface;

float ScreenAspect();  // the projection's aspect: ScreenHeight / ScreenWidth, 1 without a screen
// Camera 0 back on the frame's eye with the eye's field of view, as the passes that borrow the
// camera leave it: the scene after them is drawn through the view the VIEW command chose.
void RestoreEyeCamera();
void ResetRenderState();  // frame context, matrices and the script-set view state to start values

// Calls visit(cell index) for the cells of view ring 0 around the eye's cell that lie in the
// frame's near cell rectangle, farthest first: the cells the mirror search, the reflection
// and the second shadow map walk.
template <typename Visit> void ForEachNearCell(Visit visit) {
    const FrameContextType& f = FrameContext;
    const GridRectType& near = f.NearCells[0];
    for (const ViewRingOffset& offset : ViewRings[0]) {
        const int32_t column = f.EyeCellX + offset.ColumnOffset, row = f.EyeCellY + offset.RowOffset;
        if (column < near.Left || column > near.Right || row < near.Top || row > near.Bottom) continue;
        if (column < 0 || column >= MapWidth || row < 0 || row >= MapHeight) continue;
        visit(row * MapWidth + column);
    }
}

// The clamped rectangle of radii (rx, ry) around (x, y) inside 0..maxX by 0..maxY.
GridRectType GridRectAround(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t maxX, int32_t maxY);
