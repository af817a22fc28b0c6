#include "render/UnitWater.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/ByteReader.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "platform/DrawStates.h"
#include "platform/PlatformFiles.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitItemDraw.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitPassStates.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitSceneObjects.h"
#include "render/UnitSky.h"
#include "render/UnitVisibility.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectPlace.h"
#include "world/UnitWorldClocks.h"

WaterSettingsType WaterSettings;
float WaveAmplitude = 0.1f;
int32_t WaterTexture = 0;
MatrixType ReflectionView = MatrixIdentity(), ReflectionProjection = MatrixIdentity(),
           ReflectionViewInverse = MatrixIdentity(), ReflectionProjectionInverse = MatrixIdentity();

// ---- The settings file -----------------------------------------------------------------

void ReadWaterSettings(const uint8_t* data, size_t size, const std::string& file, WaterSettingsType& s) {
    ByteReader r(data, size, file);
    // Each field goes in as it is read, as the file holds it: a switch byte other than 0 is on,
    // a number is taken whatever it is. A file cut short throws at the field it cannot read,
    // with the fields before it stored.
    s.BaseOn = r.U8() != 0;
    s.BaseFactor = r.U32();
    s.CausticOn = r.U8() != 0;
    s.CausticFog = r.U8() != 0;
    s.CausticFogColor = r.U32();
    s.Density = r.F32();
    s.Speed = r.F32();
    s.CausticLOffset = r.F32();
    s.CausticLScale = r.F32();
    s.CausticColorOp = r.I32();
    s.CausticAlphaOp = r.I32();
    s.CausticBlendOp = r.I32();
    s.BumpOn = r.U8() != 0;
    s.BumpFog = r.U8() != 0;
    s.BumpFogColor = r.U32();
    s.BumpLOffset = r.F32();
    s.BumpLScale = r.F32();
    s.BumpColorOp = r.I32();
    s.BumpAlphaOp = r.I32();
    s.BumpBlendOp = r.I32();
}

void LoadWaterSettings(const std::string& path) {
    if (!PlatformFileExists(path)) return;
    // A settings file is 65 bytes; anything much larger is not one (bytes past the record
    // are ignored, as they always were).
    const std::vector<uint8_t> bytes = LoadWholeFile(path, 4096);
    const float density = WaterSettings.Density;
    ReadWaterSettings(bytes.data(), bytes.size(), path, WaterSettings);
    if (WaterSettings.Density != density) ResetRegionCache();
}

// ---- The water patch -------------------------------------------------------------------

namespace {

// The lowest and highest corner of the patch as last built (both layers share its corners):
// the slab every water region's surface lies in.
float WaterPatchLow = std::numeric_limits<float>::infinity(), WaterPatchHigh = -WaterPatchLow;

// Where a region's patch is drawn: the middle of its square, at height 0.
Vector3Type RegionWaterCentre(int32_t column, int32_t row) {
    const float R = float(RegionSize);
    return {-float(RegionCountX / 2) * R + R * float(column) + R / 2, 0,
            float(RegionCountY / 2) * R - R * float(row) - R / 2};
}

// The regions of the walk rectangle in view that hold water, each once.
template <typename Visit> void ForEachWaterRegionInView(Visit visit) {
    const GridRectType& r = FrameContext.WalkRegions;
    for (int32_t column = std::max(r.Left, 0); column <= std::min(r.Right, RegionCountX - 1); ++column)
        for (int32_t row = std::max(r.Top, 0); row <= std::min(r.Bottom, RegionCountY - 1); ++row) {
            const MapRegionItemType& record = MapRegionCache[row * RegionCountX + column];
            if (record.InView && record.HasWater) visit(column, row);
        }
}

// One cell's six corners: (x+ z+, x- z+, x- z-) and (x+ z+, x- z-, x+ z-) as signs, and the
// order that flips the split diagonal on odd cells (corners 6, 1, 2, 6, 2, 3).
constexpr float CornerSign[6][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, 1}, {-1, -1}, {1, -1}};
constexpr int32_t OddCellOrder[6] = {5, 0, 1, 5, 1, 2};

struct CellCorner {
    float X, Z, U, V;  // relative to the region centre; texture 0 or 1
};

void CellCorners(int32_t i, int32_t j, CellCorner out[6]) {
    const float R = float(RegionSize), S = float(RegionSize) / float(CellsPerRegion);
    const float cx = -R / 2 + S * float(i) + S / 2, cz = R / 2 - S * float(j) - S / 2;
    CellCorner base[6];
    for (int32_t k = 0; k < 6; ++k)
        base[k] = {cx + CornerSign[k][0] * S / 2, cz + CornerSign[k][1] * S / 2,
                   CornerSign[k][0] > 0 ? 1.0f : 0.0f, CornerSign[k][1] > 0 ? 0.0f : 1.0f};
    const bool odd = (i + j) % 2 == 1;
    for (int32_t k = 0; k < 6; ++k) out[k] = odd ? base[OddCellOrder[k]] : base[k];
}

// The height of the wave at a corner: a and b run 0..1 and -1..0 across a region, so
// neighbouring regions meet on the same value.
float WaveHeight(float x, float z, float phase) {
    const float R = float(RegionSize);
    const float a = (x + R / 2) / R, b = (z - R / 2) / R;
    return std::sin((a + b + phase) * 2 * std::numbers::pi_v<float>) * WaveAmplitude;
}

}  // namespace

void TakeFixedBatchSlots() {
    WaterBatchSlot = AllocMeshSlot();
    if (WaterBatchSlot >= 0) MeshSlotTable[WaterBatchSlot] = true;
    WaterMultiBatchSlot = AllocMultiMeshSlot();
    MultiMeshSlotTable[WaterMultiBatchSlot] = true;
    BuildWaterMesh(0);
    Text3DBatchSlot = AllocMeshSlot();
    if (Text3DBatchSlot >= 0) MeshSlotTable[Text3DBatchSlot] = true;
}

void BuildWaterMesh(float wavePhase) {
    const float R = float(RegionSize), twoPi = 2 * std::numbers::pi_v<float>;
    WaterPatchLow = std::numeric_limits<float>::infinity();
    WaterPatchHigh = -WaterPatchLow;
    Mesh.ResetBatch(WaterBatchSlot);
    Mesh.SetBatchTexture(WaterBatchSlot, WaterTexture);
    for (int32_t i = 0; i < CellsPerRegion; ++i)
        for (int32_t j = 0; j < CellsPerRegion; ++j) {
            CellCorner c[6];
            CellCorners(i, j, c);
            MeshVertex v[6];
            for (int32_t k = 0; k < 6; ++k) {
                const float a = (c[k].X + R / 2) / R, b = (c[k].Z - R / 2) / R;
                v[k] = MeshVertex{c[k].X,
                                  WaterLevel + WaveHeight(c[k].X, c[k].Z, wavePhase),
                                  c[k].Z,
                                  0,
                                  1,
                                  0,
                                  WaterVertexColor,
                                  c[k].U + std::sin((wavePhase + b) * twoPi) * WaterUvWobble,
                                  c[k].V + std::cos((wavePhase + a) * twoPi) * WaterUvWobble};
                WaterPatchLow = std::min(WaterPatchLow, v[k].Y);
                WaterPatchHigh = std::max(WaterPatchHigh, v[k].Y);
            }
            Mesh.AddBatchPart(WaterBatchSlot, PlaneMesh, 1, v, {.Colour = WaterVertexColor});
        }
    Mesh.CommitBatch(WaterBatchSlot);

    // The caustic patch: only a blend part carries two-texture corners, so the template is
    // the blend part of the two-texture plane.
    const float density = WaterSettings.Density;
    Mesh.ResetMultiBatch(WaterMultiBatchSlot);
    for (int32_t i = 0; i < CellsPerRegion; ++i)
        for (int32_t j = 0; j < CellsPerRegion; ++j) {
            CellCorner c[6];
            CellCorners(i, j, c);
            MeshBlendVertex v[6];
            for (int32_t k = 0; k < 6; ++k)
                v[k] = MeshBlendVertex{c[k].X,
                                       WaterLevel + WaveHeight(c[k].X, c[k].Z, wavePhase),
                                       c[k].Z,
                                       0,
                                       1,
                                       0,
                                       WaterMultiVertexColor,
                                       c[k].U * density,
                                       c[k].V * density,
                                       c[k].U * density,
                                       c[k].V * density};
            Mesh.AddMultiBatchPart(WaterMultiBatchSlot, PlaneMultiMesh, 2, v,
                                   {.Colour = WaterMultiVertexColor});
        }
    Mesh.CommitMultiBatch(WaterMultiBatchSlot);
}

void DrawRegionWater(int32_t column, int32_t row, int32_t layer) {
    if (column < 0 || column >= RegionCountX || row < 0 || row >= RegionCountY) return;
    const Vector3Type at = RegionWaterCentre(column, row);
    const Vector3Type forward{0, 0, 1}, up{0, 1, 0};
    switch (layer) {
    case 0:
        Mesh.SetBatchTexture(WaterBatchSlot, WaterTexture);
        Mesh.DrawBatch(WaterBatchSlot, at, forward, up, /*upload=*/false, /*textureObject=*/0);
        break;
    case 1:
        Mesh.DrawMultiBatch(WaterMultiBatchSlot, at, forward, up, /*upload=*/false,
                            CausticTextures[std::clamp(WaterFrame, 0, CausticFrameCount - 1)],
                            ReflectionTexture);
        break;
    case 2:
        Mesh.DrawBatch(WaterBatchSlot, at, forward, up, /*upload=*/false, ReflectionTexture);
        break;
    default:
        break;
    }
}

// ---- The water layers ------------------------------------------------------------------

namespace {

using RS = RenderStateId;
using TSS = TextureStageStateId;

// The projective bias: clip space to texture space for the projected reflection and
// shadow map.
const MatrixType ProjectiveBias = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 0, 0}, {0.5f, 0.5f, 1, 1}}};

const auto BaseLayerStates = JoinStates(
    std::array{StageState(0, TSS::TexCoordIndex, 0)},
    StageOps(0, TextureOp::Modulate2x, TextureArg::TFactor, TextureOp::Modulate, TextureArg::TFactor),
    std::array{StageState(1, TSS::TexCoordIndex, 1)},
    StageOps(1, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1, TextureArg::Current),
    std::array{RenderState(RS::ZFunc, CompareFunc::LessEqual), RenderState(RS::AlphaBlendEnable, 1),
               RenderState(RS::SrcBlend, BlendFactor::SrcAlpha),
               RenderState(RS::DestBlend, BlendFactor::InvSrcAlpha),
               RenderState(RS::FillMode, FillModeType::Solid),
               RenderState(RS::ShadeMode, ShadeModeType::Gouraud)});

// What the caustic and bump layers share; their own operations follow.
const auto ReflectedLayerStates = JoinStates(
    std::array{StageState(0, TSS::ColorOp, TextureOp::BumpEnvMapLuminance),
               StageState(0, TSS::ColorArg1, TextureArg::Texture),
               StageState(0, TSS::ColorArg2, TextureArg::Current),
               StageState(0, TSS::AlphaOp, TextureOp::SelectArg1),
               StageState(0, TSS::AlphaArg1, TextureArg::Texture)},
    PlainStageZeroStates,
    std::array{StageState(1, TSS::ColorArg1, TextureArg::Texture),
               StageState(1, TSS::ColorArg2, TextureArg::Current),
               StageState(1, TSS::AlphaArg1, TextureArg::Texture),
               StageState(1, TSS::AlphaArg2, TextureArg::TFactor)},
    ProjectedStageStates(1),
    DepthBlendStates(/*depthWrite=*/false, /*blend=*/true, BlendFactor::SrcColor, BlendFactor::InvSrcColor),
    std::array{RenderState(RS::TextureFactor, 0xFFFFFFFFu)});

const auto AfterLayerStates = std::array{
    RenderState(RS::BlendOp, BlendOperation::Add),
    StageState(0, TSS::TexCoordIndex, 0),
    StageState(0, TSS::TextureTransformFlags, TextureTransform::Disable),
};

// a then b, in the device's row-vector order.
MatrixType Then(const MatrixType& a, const MatrixType& b) { return MatrixMultiply(b, a); }

void ForEachWaterRegion(int32_t layer) {
    ForEachWaterRegionInView([layer](int32_t column, int32_t row) { DrawRegionWater(column, row, layer); });
}

void RestoreFog(float start, float end, float density) {
    const uint32_t fog = FrameContext.FogColor;
    Camera.SetFogColor(uint8_t(fog >> 16), uint8_t(fog >> 8), uint8_t(fog));
    Camera.SetFogRange(start, end, density);
}

struct ReflectedLayerType {
    bool Fog;
    uint32_t FogColor;
    float LScale, LOffset;
    int32_t ColorOp, AlphaOp, BlendOp;
};

void DrawReflectedLayer(const ReflectedLayerType& layer, int32_t index) {
    TDrawDevice& d = *D3DDevice;
    const FrameContextType& frame = FrameContext;
    RestoreEyeCamera();
    d.SetRenderState(RS::FogEnable, 1);
    if (layer.Fog && frame.Eye.y >= WaterLevel) {
        Camera.SetFogColor(uint8_t(layer.FogColor >> 16), uint8_t(layer.FogColor >> 8),
                           uint8_t(layer.FogColor));
        const float above = frame.Eye.y - WaterLevel;
        Camera.SetFogRange(above + CausticFogNear, above + CausticFogFar, CausticFogDensity);
    }
    const MatrixType projected =
        Then(Then(Then(EyeMatrices[EyeViewInverse], ReflectionView), ReflectionProjection), ProjectiveBias);
    d.SetTransform(TransformId::Texture1, ToDeviceMatrix(projected));
    ApplyDeviceStates(d, ReflectedLayerStates);
    d.SetRenderState(RS::BlendOp, uint32_t(layer.BlendOp));
    d.SetTextureStageStateFloat(0, TSS::BumpEnvMat00, 0.05f);
    d.SetTextureStageStateFloat(0, TSS::BumpEnvMat01, 0);
    d.SetTextureStageStateFloat(0, TSS::BumpEnvMat10, 0);
    d.SetTextureStageStateFloat(0, TSS::BumpEnvMat11, 0.05f);
    d.SetTextureStageStateFloat(0, TSS::BumpEnvLScale, layer.LScale);
    d.SetTextureStageStateFloat(0, TSS::BumpEnvLOffset, layer.LOffset);
    d.SetTextureStageState(1, TSS::ColorOp, uint32_t(layer.ColorOp));
    d.SetTextureStageState(1, TSS::AlphaOp, uint32_t(layer.AlphaOp));
    ForEachWaterRegion(index);
}

}  // namespace

void DrawWaterSurface() {
    if (!WaterInView || !D3DDevice) return;
    TDrawDevice& d = *D3DDevice;
    float start = 0, end = 0, density = 0;
    Camera.GetFogRange(start, end, density);
    // The layers are drawn unlit, whatever the pass before them left. The caustic patch's
    // grey corners (0x80) are the neutral value of its signed stage, so that the MIN blend
    // lets the reflection through as it is. Lit, they took the scene's light whenever the
    // pass before them left lighting on: under a storm sky's halved light they fell below the
    // neutral grey, and the pond drew black.
    const uint32_t lighting = d.GetRenderState(RS::Lighting);
    d.SetRenderState(RS::Lighting, 0);
    const WaterSettingsType& s = WaterSettings;
    if (s.BaseOn) {
        d.SetRenderState(RS::TextureFactor, s.BaseFactor);
        ApplyDeviceStates(d, BaseLayerStates);
        Mesh.SetShadingLimit(1);
        ForEachWaterRegion(0);
        RestoreFog(start, end, density);
    }
    if (s.CausticOn) {
        DrawReflectedLayer({s.CausticFog, s.CausticFogColor, s.CausticLScale, s.CausticLOffset,
                            s.CausticColorOp, s.CausticAlphaOp, s.CausticBlendOp},
                           1);
        RestoreFog(start, end, density);
    }
    if (s.BumpOn) {
        DrawReflectedLayer({s.BumpFog, s.BumpFogColor, s.BumpLScale, s.BumpLOffset, s.BumpColorOp,
                            s.BumpAlphaOp, s.BumpBlendOp},
                           2);
        RestoreFog(start, end, density);
    }
    ApplyDeviceStates(d, AfterLayerStates);
    d.SetRenderState(RS::Lighting, lighting);
}

// ---- The mirror and the reflection -------------------------------------------------------

namespace {

const auto ReflectionStates = std::array{StageState(0, TSS::TexCoordIndex, 0),
                                         StageState(0, TSS::TextureTransformFlags, TextureTransform::Disable),
                                         RenderState(RS::ZFunc, CompareFunc::LessEqual),
                                         RenderState(RS::ZWriteEnable, 1),
                                         RenderState(RS::AlphaBlendEnable, 0),
                                         RenderState(RS::AlphaTestEnable, 0),
                                         RenderState(RS::AlphaRef, 0)};


// The object's view class for the frame's eye; odd (1 or 3) when it is in view.
uint8_t EyeViewClass(int32_t object) {
    const FrameContextType& f = FrameContext;
    return GetMapObjectViewClass(f.Eye, f.Direction, f.Up, object, /*shadowView=*/false, f.UnderWater);
}

// The reflected objects of one cell, drawn as the near walk draws them: a shown, visible
// object in the eye's view at the level its distance gives; the reflecting types as its
// first loop draws them, or the double-sided (kind 9) objects as its second loop does.
void DrawReflectedObjects(int32_t cell, bool doubleSided) {
    const IntegerListType& list = MapObjectCells[cell];
    for (int32_t k = 0; k < list.Count(); ++k) {
        const int32_t object = list[k];
        if (object < 0 || object >= int32_t(MapObjectList.size())) continue;
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        const ObjectItemType *t = ObjectTypeRow(o.DisplayType), *own = ObjectTypeRow(o.ObjectType);
        if (!t || !own || t->LodDistances.empty() || !o.Visible || !own->VisibleSwitch) continue;
        const float d = ObjectDistance(object, FrameContext.Eye);
        if (doubleSided ? t->Kind != ObjectKindDoubleSided
                        : !t->WaterReflection || !NearObjectKindShown(*t, d))
            continue;
        const int32_t level = ChooseObjectLod(*t, d, /*withRatio=*/true);
        if (level < 0) continue;
        const uint8_t view = EyeViewClass(object);
        if ((view & 1) == 0) continue;
        if (doubleSided)
            DrawNearSpecialObject(object, level, d);
        else
            DrawNearObject(object, level, d, view);
    }
}

}  // namespace

void FindMirrorObject() {
    MirrorObject = -1;
    MirrorDistance = 0;
    if (!MirrorEnabled || Menu2DShown) return;
    float best = 0;
    ForEachNearCell([&](int32_t cell) {
        const IntegerListType& list = MapObjectCells[cell];
        for (int32_t k = 0; k < list.Count(); ++k) {
            const int32_t object = list[k];
            if (object < 0 || object >= int32_t(MapObjectList.size())) continue;
            const MapObjectItemType& o = MapObjectList[size_t(object)];
            const ObjectItemType *t = ObjectTypeRow(o.DisplayType), *own = ObjectTypeRow(o.ObjectType);
            if (!t || !own) continue;
            // A type without levels is never drawn: skip it, and only it.
            if (t->LodDistances.empty()) continue;
            const float d = ObjectLevelDistance(o, *t, FrameContext.Eye);
            if (!o.Visible || t->Kind != ObjectKindMirror || !own->VisibleSwitch || ObjectLevel(*t, d) < 0)
                continue;
            if ((EyeViewClass(object) & 1) == 0) continue;
            if (MirrorObject < 0 || d < best) {
                MirrorObject = object;
                best = d;
            }
        }
    });
    MirrorDistance = best;
}

void GetReflectionMatrices(MatrixType& view, MatrixType& projection) {
    view = ReflectionView;
    projection = ReflectionProjection;
}

namespace {

// The part of the reflection the water can show. A point of the water plane seen on the
// screen is seen from the mirrored eye at the same side and depth and at the opposite height
// in its view, so it falls within the screen's frame scaled by the ratio of the two
// projections (the water is drawn with the eye's field of view of pi/3). The waves lift the
// water off the plane by at most their amplitude, which moves the point by a bound that grows
// as the eye nears the plane, and the caustic layer's bump moves the look-up by at most 0.05.
// Unbounded (false) with the eye too near the plane.
bool PlaneReach(float planeHeight, const Vector3Type& eye, const TextureInfoType& info, SpriteRectType& rect) {
    const float cot = 1 / std::tan(DefaultEyeFieldOfView / 2);
    const float eyeX =
        std::fabs(float(ScreenHeight) / float(std::max(ScreenWidth, 1)) * cot * ProjectionScaleX);
    const float eyeY = cot, mirrorX = std::fabs(ReflectionProjection.m[0][0]),
                mirrorY = std::fabs(ReflectionProjection.m[1][1]);
    if (!(eyeX > 0 && eyeY > 0)) return false;
    // The nearest water point seen lies at least this deep in the eye's view.
    const float amplitude = std::fabs(WaveAmplitude), lift = 2 * amplitude;
    const float depth =
        (std::fabs(eye.y - planeHeight) - amplitude) / std::sqrt(1 + 1 / (eyeX * eyeX) + 1 / (eyeY * eyeY));
    if (!(depth > lift + 0.1f)) return false;
    constexpr float Bump = 2 * 0.05f;  // in the view's -1..1 span
    const float reachX = mirrorX / eyeX + mirrorX * lift * (1 + 1 / eyeX) / (depth - lift) + Bump;
    const float reachY = mirrorY / eyeY + mirrorY * lift * (1 + 1 / eyeY) / (depth - lift) + Bump;
    auto span = [](float reach, int32_t size, int32_t& low, int32_t& high) {
        low = std::clamp(int32_t(std::floor((0.5f - 0.5f * reach) * float(size))) - 2, 0, size);
        high = std::clamp(int32_t(std::ceil((0.5f + 0.5f * reach) * float(size))) + 2, low, size);
    };
    span(reachX, info.width, rect.left, rect.right);
    span(reachY, info.height, rect.top, rect.bottom);
    return true;
}

// A corner of a face of a water slab: where it lies and where the eye's frame puts it.
struct SlabPointType {
    Vector3Type World;
    float Clip[4];
};
constexpr int32_t SlabPolygonMost = 16;  // a quadrilateral cut by five planes keeps at most nine corners

// How far inside plane k of the eye's view (-w <= x, y <= w, 0 <= z) a point is. The far
// plane is not cut at: the far distance the water is drawn with may differ from the one the
// frame's eye matrices were stored with.
float InsideViewPlane(const float c[4], int32_t plane) {
    switch (plane) {
    case 0:
        return c[3] + c[0];
    case 1:
        return c[3] - c[0];
    case 2:
        return c[3] + c[1];
    case 3:
        return c[3] - c[1];
    default:
        return c[2];
    }
}

// Cuts a convex polygon to the eye's view, plane by plane; returns its corner count.
int32_t CutToView(SlabPointType* polygon, int32_t count) {
    SlabPointType kept[SlabPolygonMost];
    for (int32_t plane = 0; plane < 5 && count > 0; ++plane) {
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i) {
            const SlabPointType &a = polygon[i], &b = polygon[(i + 1) % count];
            const float da = InsideViewPlane(a.Clip, plane), db = InsideViewPlane(b.Clip, plane);
            if (da >= 0 && n < SlabPolygonMost) kept[n++] = a;
            if ((da >= 0) != (db >= 0) && n < SlabPolygonMost) {
                const float t = da / (da - db);
                SlabPointType& c = kept[n++];
                c.World = VectorAdd(a.World, VectorScale(VectorSubtract(b.World, a.World), t));
                for (int32_t j = 0; j < 4; ++j) c.Clip[j] = a.Clip[j] + (b.Clip[j] - a.Clip[j]) * t;
            }
        }
        count = n;
        std::copy(kept, kept + n, polygon);
    }
    return count;
}

// The look-ups some convex polygons seen by the eye can make of the reflection: a box in the
// target's 0..1 span. Each polygon is cut to the eye's view, and a point the eye sees of it
// is looked up where the mirrored camera projects it; a cut polygon is convex, so its corners
// bound those look-ups. Unbounded once some cut polygon lies behind the mirrored camera,
// where the look-ups are.
struct LookupBoxType {
    float Left = 1, Right = 0, Top = 1, Bottom = 0;
    bool Bounded = true;
};

// Adds a polygon whose corners' World is set (at most four), each look-up moved by margin at
// most either way.
void AddLookups(LookupBoxType& box, SlabPointType* polygon, int32_t count, const MatrixType& eyeClip,
                const MatrixType& mirrorClip, float margin) {
    constexpr float Nearest = 1e-3f;
    if (!box.Bounded) return;
    for (int32_t k = 0; k < count; ++k) ClipOf(eyeClip, polygon[k].World, polygon[k].Clip);
    count = CutToView(polygon, count);
    for (int32_t k = 0; k < count; ++k) {
        float c[4];
        ClipOf(mirrorClip, polygon[k].World, c);
        if (!(c[3] >= Nearest)) {
            box.Bounded = false;
            return;
        }
        const float u = 0.5f + 0.5f * c[0] / c[3], v = 0.5f - 0.5f * c[1] / c[3];
        box.Left = std::min(box.Left, u - margin), box.Right = std::max(box.Right, u + margin);
        box.Top = std::min(box.Top, v - margin), box.Bottom = std::max(box.Bottom, v + margin);
    }
}

// The target's pixels a bounded box covers, and two texels round it for the filter; empty
// when nothing seen was added.
SpriteRectType LookupRect(const LookupBoxType& box, const TextureInfoType& info) {
    SpriteRectType rect{};
    if (box.Left > box.Right) return rect;
    auto span = [](float low, float high, int32_t size, int32_t& first, int32_t& end) {
        const float s = float(size);
        first = int32_t(std::clamp(std::floor(low * s) - 2, 0.0f, s));
        end = std::max(int32_t(std::clamp(std::ceil(high * s) + 2, 0.0f, s)), first);
    };
    span(box.Left, box.Right, info.width, rect.left, rect.right);
    span(box.Top, box.Bottom, info.height, rect.top, rect.bottom);
    return rect;
}

// The look-ups of the water on the screen: each water region's slab (its square, between the
// lowest and highest corner of the patch), and around that the caustic layer's bump (0.05).
// False when the patch was never built.
bool AddWaterLookups(LookupBoxType& box, const MatrixType& eyeClip, const MatrixType& mirrorClip) {
    if (!(WaterPatchLow <= WaterPatchHigh)) return false;
    constexpr float Bump = 0.05f;
    ForEachWaterRegionInView([&](int32_t column, int32_t row) {
        if (!box.Bounded) return;
        const Vector3Type at = RegionWaterCentre(column, row);
        const float half = float(RegionSize) / 2;
        const float xs[2] = {at.x - half, at.x + half}, ys[2] = {WaterPatchLow, WaterPatchHigh},
                    zs[2] = {at.z - half, at.z + half};
        // The six faces, each round its four corners (bit 0 x, bit 1 y, bit 2 z).
        constexpr int32_t Faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& face : Faces) {
            SlabPointType polygon[SlabPolygonMost];
            for (int32_t k = 0; k < 4; ++k) {
                const int32_t corner = face[k];
                polygon[k].World = {xs[corner & 1], ys[(corner >> 1) & 1], zs[(corner >> 2) & 1]};
            }
            AddLookups(box, polygon, 4, eyeClip, mirrorClip, Bump);
        }
    });
    return true;
}

// The corners of the mirror object's reflecting part, kept from frame to frame: the part's
// corners are taken afresh every frame into storage that holds the largest part seen.
std::vector<Vector3Type> MirrorCorners;

// The look-ups of the mirror object's reflecting part (part 1), with the pose the cell walk
// draws it in: placed at the level its distance gives. Nothing when that walk leaves it
// undrawn. False when the pose cannot be known before the walk: a model with an animation
// running is posed again as the walk draws it.
bool AddMirrorLookups(LookupBoxType& box, const MatrixType& eyeClip, const MatrixType& mirrorClip) {
    if (MirrorObject < 0 || MirrorObject >= int32_t(MapObjectList.size())) return false;
    const ObjectItemType* t = ObjectTypeRow(MapObjectList[size_t(MirrorObject)].DisplayType);
    if (!t) return false;
    const int32_t level = ChooseObjectLod(*t, ObjectDistance(MirrorObject, FrameContext.Eye), /*withRatio=*/true);
    if (level < 0) return true;
    const int32_t model = ValueAtOr(t->Models, level, -1);
    if (model < 0) return true;
    if (Mesh.HasCurrentAnimation(model)) return false;
    PlaceObjectModel(MirrorObject, level);
    Mesh.GetPartWorldCorners(model, 1, MirrorCorners);
    for (size_t k = 0; k + 3 <= MirrorCorners.size() && box.Bounded; k += 3) {
        SlabPointType polygon[SlabPolygonMost];
        for (int32_t j = 0; j < 3; ++j) polygon[j].World = MirrorCorners[k + size_t(j)];
        AddLookups(box, polygon, 3, eyeClip, mirrorClip, 0);
    }
    return box.Bounded;
}

// Where the reflection is drawn: only the part the water and the mirror object can show (and
// a texel more), so they show it exactly as if it had been drawn whole. Without a mirror
// object, the tighter of the water plane's bound and the water regions' look-ups; with one,
// its part's look-ups joined with the water's. Unbounded (false) with the bump layer, which
// reads the reflection elsewhere, or when no bound holds.
bool ReflectionReach(float planeHeight, const Vector3Type& eye, SpriteRectType& rect) {
    if (WaterSettings.BumpOn || !D3DDevice) return false;
    TextureInfoType info;
    if (!D3DDevice->GetTextureInfo(ReflectionSurface, info)) return false;
    const MatrixType eyeClip = Then(EyeMatrices[EyeView], EyeMatrices[EyeProjection]);
    const MatrixType mirrorClip = Then(ReflectionView, ReflectionProjection);
    LookupBoxType box;
    if (MirrorObject >= 0) {
        // The plane's bound is the water's only when the plane is the water's.
        if (!AddMirrorLookups(box, eyeClip, mirrorClip)) return false;
        if (WaterInView && !AddWaterLookups(box, eyeClip, mirrorClip)) return false;
        if (!box.Bounded) return false;
        rect = LookupRect(box, info);
        return true;
    }
    SpriteRectType plane;
    const bool planeBound = PlaneReach(planeHeight, eye, info, plane);
    const bool waterBound = AddWaterLookups(box, eyeClip, mirrorClip) && box.Bounded;
    if (!planeBound && !waterBound) return false;
    const SpriteRectType water = waterBound ? LookupRect(box, info) : plane;
    rect = planeBound ? plane : water;
    if (planeBound && waterBound) {
        rect.left = std::max(plane.left, water.left), rect.top = std::max(plane.top, water.top);
        rect.right = std::max(std::min(plane.right, water.right), rect.left);
        rect.bottom = std::max(std::min(plane.bottom, water.bottom), rect.top);
    }
    return true;
}

}  // namespace

void DrawReflection() {
    if (!D3DDevice || !MirrorEnabled || Menu2DShown || (MirrorObject < 0 && !WaterInView)) return;
    TDrawDevice& d = *D3DDevice;
    const FrameContextType& f = FrameContext;
    const float savedFar = Camera.GetCameraFar();
    // 1. The plane: the mirror object's height, or the water level.
    float H = WaterLevel;
    if (MirrorObject >= 0 && MirrorObject < int32_t(MapObjectList.size()))
        H = MapObjectList[size_t(MirrorObject)].Position.y + MapObjectList[size_t(MirrorObject)].HeightOffset;
    const Vector3Type eye{f.Eye.x, 2 * H - f.Eye.y, f.Eye.z};
    const Vector3Type direction{f.Direction.x, -f.Direction.y, f.Direction.z};
    const Vector3Type side = VectorNormalize(VectorCross(direction, Vector3(0, 1, 0)));
    const Vector3Type up = VectorNormalize(VectorCross(side, direction));
    // 2. The mirrored camera and its matrices.
    Camera.SetCameraPosition(eye);
    Camera.SetCameraDirection(direction, up);
    Camera.SetCameraFov(ReflectionFieldOfView, ReflectionAspect);
    ReflectionView = Camera.ViewMatrix();
    ReflectionProjection = Camera.ProjectionMatrix();
    MatrixInvertAffine(ReflectionView, ReflectionViewInverse);
    MatrixInvertAffine(ReflectionProjection, ReflectionProjectionInverse);
    // 3. The target; under water its colour is the water's, without alpha. Only what the water
    // can show is cleared and drawn: the rest of the target is never read, and clearing a
    // whole target costs as much as drawing over it.
    d.SetRenderTarget(ReflectionSurface);
    d.SetDepthStencilSurface(ReflectionDepthSurface);
    SpriteRectType reach;
    if (ReflectionReach(H, f.Eye, reach)) {
        d.SetScissorRect(reach);
        d.SetRenderState(RS::ScissorTestEnable, 1);
    }
    const uint32_t clear = f.Eye.y < WaterLevel ? (UnderWaterColor & 0x00FFFFFFu) : 0x00000000u;
    d.Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, clear, 1.0f, 0);
    d.SetRenderState(RS::ColorWriteEnable, ColorWrite::All);
    // 4. States.
    ApplyDeviceStates(d, ReflectionStates);
    // 5. The sky, with nothing hidden.
    if (WaterInView && WaterQuality >= 2) DrawSky(eye, direction, up, /*underWaterTest=*/false);
    // 6. The reflecting world, unless the water asks for the sky alone.
    if (!(WaterInView && WaterQuality < 3)) {
        if (RenderGroup[2])
            ForEachNearCell([](int32_t cell) { DrawReflectedObjects(cell, /*doubleSided=*/false); });
        DrawNearItems();
        if (RenderGroup[0]) {
            DrawCharacters(eye, direction, up, {.Reflection = true});
            DrawMainCharacter(eye, direction, up, /*shadowPass=*/false, /*reflectionPass=*/true);
        }
        ForEachNearCell([](int32_t cell) { DrawReflectedObjects(cell, /*doubleSided=*/true); });
    }
    // 7. Back to the frame.
    d.SetRenderState(RS::ScissorTestEnable, 0);
    Camera.SetCameraFar(savedFar);
    ViewDistance = SystemSettings.VIEWDISTMAX;
    d.SetRenderState(RS::BlendOp, BlendOperation::Add);
    d.SetRenderTarget(f.SceneTarget ? SceneSurface : BackBufferSurface);
    d.SetDepthStencilSurface(f.SceneTarget ? SceneDepthSurface : BackBufferDepthSurface);
    d.SetRenderState(RS::ColorWriteEnable, ColorWrite::All);
    RestoreEyeCamera();
    d.SetRenderState(RS::FogEnable, 1);
}

void ResetWater() {
    WaterSettings = WaterSettingsType();
    WaterInView = false;
    WaveAmplitude = 0.1f;
    MirrorObject = -1;
    MirrorDistance = 0;
    MirrorCorners.clear();
    ReflectionView = ReflectionProjection = ReflectionViewInverse = ReflectionProjectionInverse =
        MatrixIdentity();
    WaterTexture = 0;
    WaterPatchLow = std::numeric_limits<float>::infinity();
    WaterPatchHigh = -WaterPatchLow;
}
