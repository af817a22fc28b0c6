// The terrain regions of the frame: the region test, the loop over the walk rectangle that
// marks regions in view, counts their use and builds them, the two ground passes, the
// caustic pass, and the drawing of one region's entries.
#include "render/UnitTerrainDraw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawStates.h"
#include "render/UnitFrameState.h"
#include "render/UnitGroundBuilder.h"
#include "render/UnitInterface.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitPassStates.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRenderTargets.h"
#include "world/UnitWorldClocks.h"

namespace {

constexpr float NearRegionDistance = 2.0f * RegionSize;  // accepted whatever the direction
constexpr float ShadeLift = 0.08f;                       // the shade layer lies this far above the ground

using TSS = TextureStageStateId;

// Opaque ground layer: both stages texture x vertex colour doubled, alpha texture x vertex.
constexpr auto GroundStates = JoinStates(
    std::array{StageState(0, TSS::TexCoordIndex, 0)},
    StageOps(0, TextureOp::Modulate2x, TextureArg::Diffuse, TextureOp::Modulate, TextureArg::Diffuse),
    std::array{StageState(1, TSS::TexCoordIndex, 1)},
    StageOps(1, TextureOp::Modulate2x, TextureArg::Diffuse, TextureOp::Modulate, TextureArg::Diffuse),
    DepthBlendStates(/*depthWrite=*/true, /*blend=*/false),
    std::array{RenderState(RenderStateId::Lighting, 1)});

constexpr std::array BlendOn{RenderState(RenderStateId::AlphaBlendEnable, 1)};

// Caustics: the animated texture blended over the ground without writing depth.
constexpr auto CausticStates = JoinStates(
    DepthBlendStates(/*depthWrite=*/false, /*blend=*/true), std::array{StageState(0, TSS::TexCoordIndex, 0)},
    StageOps(0, TextureOp::Modulate, TextureArg::Diffuse, TextureOp::Modulate, TextureArg::Diffuse));

const Vector3Type Forward{0, 0, 1}, Upward{0, 1, 0};

MapRegionItemType* RecordOf(int32_t column, int32_t row) {
    const int32_t record = RegionRecord(column, row);
    return record >= 0 ? &MapRegionCache[record] : nullptr;
}

template <typename Visit> void ForEachRegion(const GridRectType& rect, Visit visit) {
    for (int32_t column = rect.Left; column <= rect.Right; ++column)
        for (int32_t row = rect.Top; row <= rect.Bottom; ++row) visit(column, row);
}

}  // namespace

bool IsRegionVisible(int32_t column, int32_t row, bool far) {
    Vector3Type p, d, up;
    p = Camera.GetCameraPosition();
    Camera.GetCameraDirection(d, up);
    d.y = 0;
    d = VectorNormalize(d);
    if (column < 0 || column >= RegionCountX || row < 0 || row >= RegionCountY) return false;
    const float cx = float(-RegionCountX / 2 * RegionSize + RegionSize * column + RegionSize / 2);
    const float cz = float(RegionCountY / 2 * RegionSize - RegionSize * row - RegionSize / 2);
    float distance = std::hypot(cx - p.x, cz - p.z);
    if (distance <= NearRegionDistance) return true;
    if (far) distance *= 4;
    if (distance > ViewDistance) return false;
    const Vector3Type v = VectorNormalize(Vector3(cx - p.x, 0, cz - p.z));
    return VectorDot(v, d) >= std::cos(EyeFieldOfView);
}

void UpdateRegionsInView() {
    WaterInView = false;
    const GridRectType& walk = FrameContext.WalkRegions;
    ForEachRegion(walk, [](int32_t column, int32_t row) {
        MapRegionItemType* r = RecordOf(column, row);
        if (!r) return;
        if (IsRegionVisible(column, row, FrameContext.UnderWater)) {
            r->InView = true;
            r->UseCount = std::clamp(r->UseCount - 1, 1, RegionCacheAgeLimit);
            if (!r->Built) BuildRegionGround(column, row);
        } else {
            r->InView = false;
            if (GroundEnabled) r->UseCount = std::max(r->UseCount - 1, -RegionCacheAgeLimit);
        }
    });
    if (WaterQuality == 0) return;
    ForEachRegion(walk, [](int32_t column, int32_t row) {
        const MapRegionItemType* r = RecordOf(column, row);
        if (r && r->InView && r->HasWater) WaterInView = true;
    });
}

void DrawGroundPass(int32_t pass) {
    if (!GroundEnabled || Menu2DShown) return;
    if (D3DDevice) {
        ApplyDeviceStates(*D3DDevice, GroundStates);
        if (pass == 1) ApplyDeviceStates(*D3DDevice, BlendOn);
    }
    Mesh.SetPartShading(PlaneMesh, 1, /*Gouraud*/ 1);
    ForEachRegion(FrameContext.WalkRegions, [pass](int32_t column, int32_t row) {
        const MapRegionItemType* r = RecordOf(column, row);
        if (r && r->InView) DrawRegionGround(column, row, pass, 0);
    });
}

void DrawGroundPasses() {
    DrawGroundPass(0);
    DrawGroundPass(1);
    Light.DisableLighting();
}

void DrawCausticPass() {
    if (D3DDevice) ApplyDeviceStates(*D3DDevice, CausticStates);
    // The pass starts unlit; DrawRegionGround switches lighting on for its draws, so the
    // caustics of a region in view are lit, and a pass with none leaves the light off.
    Light.DisableLighting();
    const TextureId caustic = CausticTextures[std::clamp(WaterFrame, 0, CausticFrameCount - 1)];
    ForEachRegion(FrameContext.NearRegions[0], [caustic](int32_t column, int32_t row) {
        const MapRegionItemType* r = RecordOf(column, row);
        if (r && r->InView) DrawRegionGround(column, row, 2, caustic);
    });
}

void DrawRegionGround(int32_t column, int32_t row, int32_t pass, TextureId texture) {
    MapRegionItemType* r = RecordOf(column, row);
    if (!r) return;
    Light.EnableLighting();
    for (const RegionBatchEntry& e : r->Entries) {
        if (e.Pass != pass) continue;
        int32_t textureRow = e.Texture;  // the surface layer names its texture row itself
        if (e.Pass != 2)
            textureRow = e.Texture >= 0 && e.Texture < int32_t(GroundTextureList.size())
                             ? GroundTextureList[size_t(e.Texture)].TextureRow
                             : -1;
        Mesh.SetBatchTexture(e.Slot, textureRow);
        if (D3DDevice) D3DDevice->SetRenderState(RenderStateId::FillMode, FillModeType::Solid);
        Mesh.DrawBatch(e.Slot, Vector3(0, 0, 0), Forward, Upward, /*upload=*/false, texture);
    }
    if (pass == 0) r->UseCount = std::min(r->UseCount + 2, RegionCacheAgeLimit);
}

void DrawRegionShade(int32_t column, int32_t row) {
    const MapRegionItemType* r = RecordOf(column, row);
    if (!r || r->Shade < 0 || r->Shade >= int32_t(GroundShadeList.size())) return;
    for (const RegionBatchEntry& e : r->Entries) {
        if (e.Pass != 2) continue;
        Mesh.SetBatchTexture(e.Slot, GroundShadeList[size_t(r->Shade)].TextureRow);
        Mesh.DrawBatch(e.Slot, Vector3(0, ShadeLift, 0), Forward, Upward, /*upload=*/false, 0);
    }
}
