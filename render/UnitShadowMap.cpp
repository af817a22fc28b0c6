#include "render/UnitShadowMap.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Program.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "platform/DrawStates.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitInterface.h"
#include "render/UnitItemDraw.h"
#include "render/UnitPassStates.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitTerrainDraw.h"
#include "render/UnitVisibility.h"
#include "render/UnitWater.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectPlace.h"

bool ShadowMapDrawn = false;

namespace {

using RS = RenderStateId;
using TSS = TextureStageStateId;

const MatrixType ProjectiveBias = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 0, 0}, {0.5f, 0.5f, 1, 1}}};
constexpr float ShadowMapFar = 1000.0f;

// What the step leaves whether or not it drew.
constexpr DeviceStateType LeftStates[] = {
    RenderState(RS::BlendOp, BlendOperation::Add),
    RenderState(RS::ColorWriteEnable, ColorWrite::All),
    RenderState(RS::FogEnable, 1),
    StageState(0, TSS::TexCoordIndex, 0),
    StageState(0, TSS::TextureTransformFlags, TextureTransform::Disable),
    SamplerState(0, SamplerStateId::AddressU, TextureAddress::Wrap),
    SamplerState(0, SamplerStateId::AddressV, TextureAddress::Wrap),
    RenderState(RS::ZFunc, CompareFunc::LessEqual),
    RenderState(RS::ZWriteEnable, 1),
    RenderState(RS::AlphaBlendEnable, 0),
    RenderState(RS::AlphaTestEnable, 0)};

// Silhouettes: no fog, no depth writes, no blending; only the alpha channel is written.
constexpr auto CasterStates = JoinStates(
    std::array{RenderState(RS::FogEnable, 0), StageState(0, TSS::TexCoordIndex, 0),
               StageState(0, TSS::TextureTransformFlags, TextureTransform::Disable)},
    DepthBlendStates(/*depthWrite=*/false, /*blend=*/false, BlendFactor::InvSrcColor, BlendFactor::SrcColor));

constexpr auto ProjectedGroundStates = JoinStates(
    ProjectedStageStates(0),
    std::array{RenderState(RS::ZFunc, CompareFunc::LessEqual), RenderState(RS::ZWriteEnable, 0),
               RenderState(RS::AlphaBlendEnable, 1), RenderState(RS::SrcBlend, BlendFactor::SrcAlpha),
               RenderState(RS::DestBlend, BlendFactor::InvSrcAlpha), RenderState(RS::AlphaTestEnable, 0),
               RenderState(RS::FillMode, FillModeType::Solid),
               RenderState(RS::ShadeMode, ShadeModeType::Gouraud)});

constexpr auto AfterProjectedGroundStates = JoinStates(
    PlainStageZeroStates,
    std::array{RenderState(RS::ZWriteEnable, 1), RenderState(RS::AlphaBlendEnable, 0),
               RenderState(RS::SrcBlend, BlendFactor::InvSrcColor),
               RenderState(RS::DestBlend, BlendFactor::SrcColor), RenderState(RS::AlphaTestEnable, 0)});

// The shade textures double or darken what lies below them.
const auto ShadeStates = JoinStates(
    std::array{RenderState(RS::FogEnable, 0), RenderState(RS::ZFunc, CompareFunc::LessEqual),
               RenderState(RS::ZWriteEnable, 0), RenderState(RS::AlphaBlendEnable, 1),
               RenderState(RS::SrcBlend, BlendFactor::DestColor),
               RenderState(RS::DestBlend, BlendFactor::SrcColor), RenderState(RS::AlphaTestEnable, 0),
               StageState(0, TSS::TexCoordIndex, 0)},
    StageOps(0, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1, TextureArg::Current),
    std::array{SamplerState(1, SamplerStateId::AddressU, TextureAddress::Border),
               SamplerState(1, SamplerStateId::AddressV, TextureAddress::Border)});

const auto AfterShadeStates = JoinStates(
    std::array{StageState(0, TSS::TextureTransformFlags, TextureTransform::Disable),
               StageState(1, TSS::TextureTransformFlags, TextureTransform::Disable),
               SamplerState(0, SamplerStateId::AddressU, TextureAddress::Wrap),
               SamplerState(0, SamplerStateId::AddressV, TextureAddress::Wrap),
               SamplerState(1, SamplerStateId::AddressU, TextureAddress::Wrap),
               SamplerState(1, SamplerStateId::AddressV, TextureAddress::Wrap),
               RenderState(RS::ZFunc, CompareFunc::LessEqual), RenderState(RS::ZWriteEnable, 1),
               RenderState(RS::AlphaBlendEnable, 1), RenderState(RS::SrcBlend, BlendFactor::SrcAlpha),
               RenderState(RS::DestBlend, BlendFactor::InvSrcAlpha), RenderState(RS::AlphaTestEnable, 0)},
    StageOps(0, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1, TextureArg::Current),
    std::array{RenderState(RS::CullMode, CullModeType::CW), RenderState(RS::ZWriteEnable, 0),
               RenderState(RS::AlphaTestEnable, 1), RenderState(RS::AlphaRef, 128)});

MatrixType Then(const MatrixType& a, const MatrixType& b) { return MatrixMultiply(b, a); }

bool LightAboveGround() { return LightCamera.Position.y > 0; }

void BindMainTarget(TDrawDevice& d) {
    d.SetRenderTarget(FrameContext.SceneTarget ? SceneSurface : BackBufferSurface);
    d.SetDepthStencilSurface(FrameContext.SceneTarget ? SceneDepthSurface : BackBufferDepthSurface);
}

void SetEyeCamera() {
    const FrameContextType& f = FrameContext;
    Camera.SetCameraPosition(f.Eye.x, f.Eye.y, f.Eye.z);
    Camera.SetCameraDirection(f.Direction.x, f.Direction.y, f.Direction.z, f.Up.x, f.Up.y, f.Up.z);
    Camera.SetCameraFov(DefaultEyeFieldOfView, float(ScreenHeight) / float(std::max(ScreenWidth, 1)));
}

template <typename Visit> void ForEachRegionInView(Visit visit) {
    const GridRectType& r = FrameContext.WalkRegions;
    for (int32_t column = std::max(r.Left, 0); column <= std::min(r.Right, RegionCountX - 1); ++column)
        for (int32_t row = std::max(r.Top, 0); row <= std::min(r.Bottom, RegionCountY - 1); ++row)
            if (MapRegionCache[row * RegionCountX + column].InView) visit(column, row);
}

// The caster tests of the map: a visible object whose display type casts into the map and
// whose own type is shown. Returns its level of detail, -1 when it is not a caster.
int32_t CasterLevel(int32_t object) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return -1;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    if (!o.Visible) return -1;
    if (o.DisplayType < 0 || o.DisplayType >= int32_t(GroundObjectList.size())) return -1;
    if (o.ObjectType < 0 || o.ObjectType >= int32_t(GroundObjectList.size())) return -1;
    const ObjectItemType& t = GroundObjectList[size_t(o.DisplayType)];
    if (t.CastShadow != 1 || !GroundObjectList[size_t(o.ObjectType)].VisibleSwitch) return -1;
    const int32_t level = ObjectLevel(t, ObjectLevelDistance(o, t, FrameContext.Eye));
    if (level < 0) return -1;
    const LightCameraType& L = LightCamera;
    const uint8_t view = GetMapObjectViewClass(L.Position, L.Direction, L.Up, object, /*shadowView=*/true,
                                               FrameContext.UnderWater);
    return (view & 1) != 0 ? level : -1;
}

int32_t FirstShadowPart(const ObjectItemType& t) { return t.ShadowPart.empty() ? -1 : t.ShadowPart[0]; }

// Draws a placed model's silhouette from the light, part by part: white, a part's own ".dds"
// texture (its alpha cuts the silhouette), any other part in black.
void DrawSilhouette(int32_t model, int32_t lightMode, int32_t skippedPart) {
    for (int32_t part = 1; part < Mesh.GetPartCount(model); ++part) {
        if (part == skippedPart) continue;
        const int32_t texture = Mesh.GetPartTextureDds(model, part) ? -1 : BlackTexture;
        Mesh.DrawMesh(model, part, lightMode, 0xFFFFFFFFu, /*pass=*/0, /*setTransforms=*/true,
                      /*recolour=*/false, /*switchedOn=*/true, /*pose=*/-1, texture, /*textureObject=*/0,
                      /*skippedPart=*/-1, /*fadeColor=*/0xFFFFFFFFu, /*doubledLight=*/false);
    }
}

// An object's model placed as the object pass places it but turned to the light, posed, and
// drawn as a silhouette.
void DrawCaster(int32_t object, int32_t level, int32_t skippedPart) {
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType& t = GroundObjectList[size_t(o.DisplayType)];
    ObjectPlacementType facingLight;
    facingLight.Along = LightCamera.Direction;
    facingLight.KindRoots = false;
    const int32_t model = PlaceObjectAtLevel(object, o.DisplayType, level, facingLight);
    if (model < 0) return;
    Mesh.ApplyAnimation(model, /*poseParts=*/true, o.AnimationTime, /*markMoved=*/false,
                        /*interpolateSamples=*/false, /*extractRootMotion=*/false, /*useSamples=*/false,
                        /*memoFrame=*/-1, /*rootTrackOnly=*/false);
    DrawSilhouette(model, t.LightingOn ? 2 : 0, skippedPart);
}

// The items near the eye, placed as the item step places them (their sphere seen by the
// light camera), unlit as that step draws them.
void DrawItemCasters() {
    ForEachNearItem(FrameContext.Eye, [](int32_t model, const MapItemItemType&) {
        DrawSilhouette(model, /*lightMode=*/0, /*skippedPart=*/-1);
    });
}

void DrawObjectCasters() {
    const FrameContextType& f = FrameContext;
    const GridRectType& rect = f.WalkRegions;
    for (const ViewRingOffset& offset : ViewRings[4]) {
        const int32_t column = f.EyeRegionX + offset.ColumnOffset, row = f.EyeRegionY + offset.RowOffset;
        if (column < rect.Left || column > rect.Right || row < rect.Top || row > rect.Bottom) continue;
        if (column < 0 || column >= RegionCountX || row < 0 || row >= RegionCountY) continue;
        if (!MapRegionCache[row * RegionCountX + column].InView && !SystemSettings.OBJECTREGIONALWAYSVISIBLE)
            continue;
        const IntegerListType& list = MapObjectRegions[row * RegionCountX + column];
        for (int32_t k = 0; k < list.Count(); ++k) {
            const int32_t object = list[k];
            const int32_t level = CasterLevel(object);
            if (level < 0) continue;
            if (FirstShadowPart(GroundObjectList[size_t(MapObjectList[size_t(object)].DisplayType)]) >= 1)
                continue;
            DrawCaster(object, level, /*skippedPart=*/-1);
        }
    }
}

// Objects with a shadow part of their own, near the eye, into the second map.
void DrawShadowPartCasters() {
    ForEachNearCell([](int32_t cell) {
        const IntegerListType& list = MapObjectCells[cell];
        for (int32_t k = 0; k < list.Count(); ++k) {
            const int32_t object = list[k];
            const int32_t level = CasterLevel(object);
            if (level < 0) continue;
            const ObjectItemType& t = GroundObjectList[size_t(MapObjectList[size_t(object)].DisplayType)];
            if (FirstShadowPart(t) < 0) continue;
            const int32_t skipped = level < int32_t(t.ShadowPart.size()) ? t.ShadowPart[size_t(level)] : -1;
            DrawCaster(object, level, skipped);
        }
    });
}

// Stage 0's alpha from the map: SHADOWFORCE 1 doubles it, 2 quadruples it (saturating).
uint32_t ShadowForceOp(int32_t force) {
    if (force == 1) return TextureOp::Modulate2x;
    if (force == 2) return TextureOp::Modulate4x;
    return TextureOp::Modulate;
}

void LeaveStates(TDrawDevice& d, float savedFar) {
    Camera.SetCameraFar(savedFar);
    ViewDistance = SystemSettings.VIEWDISTMAX;
    ApplyDeviceStates(d, LeftStates);
    BindMainTarget(d);
    SetEyeCamera();
}

}  // namespace

void DrawShadowMap() {
    ShadowMapDrawn = false;
    if (!D3DDevice) return;
    TDrawDevice& d = *D3DDevice;
    const float savedFar = Camera.GetCameraFar();
    if (!(SystemSettings.SHADOWON && GroundEnabled && ShadowGroupAny && LightAboveGround() &&
          MirrorObject < 0 && !Menu2DShown)) {
        LeaveStates(d, savedFar);
        return;
    }
    // 1. The first map, silhouettes in alpha only.
    d.SetRenderTarget(ShadowMapSurface);
    d.SetDepthStencilSurface(ShadowMapDepthSurface);
    d.Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, 0x00000000u, 1.0f, 0);
    d.SetRenderState(RS::ColorWriteEnable, ColorWrite::Alpha);
    // 2. The light camera.
    const bool lightObject = LightSourceObject >= 0 && LightSourceObject < int32_t(MapObjectList.size());
    const LightCameraType& L = LightCamera;
    Camera.SetCameraPosition(L.Position.x, L.Position.y, L.Position.z);
    Camera.SetCameraDirection(L.Direction.x, L.Direction.y, L.Direction.z, L.Up.x, L.Up.y, L.Up.z);
    Camera.SetCameraFov(lightObject ? LightSourceFieldOfView : DefaultLightFieldOfView, LightCameraAspect);
    Camera.SetCameraFar(ShadowMapFar);
    ViewDistance = ShadowMapFar;
    // 3. States; the ground goes in with every colour channel off, so it leaves no trace.
    ApplyDeviceStates(d, CasterStates);
    Light.EnableLighting();
    d.SetRenderState(RS::ColorWriteEnable, 0);
    ForEachRegionInView([](int32_t column, int32_t row) { DrawRegionGround(column, row, 2, 0); });
    d.SetRenderState(RS::ColorWriteEnable, ColorWrite::Alpha);
    d.SetRenderState(RS::BlendOp, BlendOperation::Max);  // overlapping silhouettes keep the darkest
    // 4. Map objects around the eye's region.
    if (ShadowGroup[3] && RenderGroup[2]) DrawObjectCasters();
    // 5. Map items near the eye.
    if (ShadowGroup[4]) DrawItemCasters();
    // 6. Characters.
    if (ShadowGroup[1] && RenderGroup[0])
        DrawCharacters(L.Position, L.Direction, L.Up, /*secondPass=*/false, /*shadowPass=*/true,
                       /*reflectionPass=*/false);
    if (ShadowGroup[0] && RenderGroup[0])
        DrawMainCharacter(L.Position, L.Direction, L.Up, /*shadowPass=*/true, /*reflectionPass=*/false);
    // 7. The second map: a copy of the first plus the near objects' shadow parts.
    d.SetRenderTarget(ShadowMap2Surface);
    d.SetDepthStencilSurface(ShadowMapDepthSurface);
    d.Clear(ClearFlag::Target, 0x00000000u, 1.0f, 0);
    Mesh.DrawShadowMapQuad(-1, ShadowMapTexture);
    ApplyDeviceStates(d, CasterStates);
    d.SetRenderState(RS::BlendOp, BlendOperation::Max);
    DrawShadowPartCasters();
    // 8. Closing states.
    const std::array closing = JoinStates(
        StageOps(0, TextureOp::Modulate, TextureArg::Diffuse, ShadowForceOp(SystemSettings.SHADOWFORCE),
                 TextureArg::Diffuse),
        std::array{StageState(1, TSS::TexCoordIndex, 1)},
        StageOps(1, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1, TextureArg::Current));
    ApplyDeviceStates(d, closing);
    LeaveStates(d, savedFar);
    ShadowMapDrawn = true;
    // 9. The ground again, with the second map projected onto it from the light.
    const MatrixType projected =
        Then(Then(Then(EyeMatrices[EyeViewInverse], EyeMatrices[LightView]), EyeMatrices[LightProjection]),
             ProjectiveBias);
    d.SetTransform(TransformId::Texture0, ToDeviceMatrix(projected));
    ApplyDeviceStates(d, ProjectedGroundStates);
    Light.DisableLighting();
    Mesh.SetShadingLimit(1);
    if (GroundEnabled)
        ForEachRegionInView(
            [](int32_t column, int32_t row) { DrawRegionGround(column, row, 2, ShadowMap2Texture); });
    ApplyDeviceStates(d, AfterProjectedGroundStates);
}

void DrawShadeLayer() {
    if (!D3DDevice || !(ShadowGroupAny && LightAboveGround() && !Menu2DShown && GroundEnabled)) return;
    TDrawDevice& d = *D3DDevice;
    ApplyDeviceStates(d, ShadeStates);
    Light.DisableLighting();
    ForEachRegionInView([](int32_t column, int32_t row) { DrawRegionShade(column, row); });
    ApplyDeviceStates(d, AfterShadeStates);
    Light.DisableLighting();
}
