#include "render/UnitShadowMap.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "platform/DrawStates.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitItemDraw.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitPassStates.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitTerrainDraw.h"
#include "render/UnitVisibility.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectPlace.h"

bool ShadowMapDrawn = false;

void ResetShadowMap() { ShadowMapDrawn = false; }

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

template <typename Visit> void ForEachRegionInView(Visit visit) {
    const GridRectType& r = FrameContext.WalkRegions;
    for (int32_t column = std::max(r.Left, 0); column <= std::min(r.Right, RegionCountX - 1); ++column)
        for (int32_t row = std::max(r.Top, 0); row <= std::min(r.Bottom, RegionCountY - 1); ++row)
            if (MapRegionCache[row * RegionCountX + column].InView) visit(column, row);
}

// A part of the light's frame, in its -1..1 view (y up): where the map can hold anything.
struct FramePartType {
    float Left = -1, Right = 1, Bottom = -1, Top = 1;
};
// The whole frame, a little widened so that the filtered edge texels are kept in.
constexpr FramePartType WholeFrame{-1.01f, 1.01f, -1.01f, 1.01f};

// The part of the frame a rectangle of map texels covers, two texels more on each side for
// the filtering of its edge texels.
FramePartType FramePartOf(const SpriteRectType& texels, int32_t width, int32_t height) {
    const float w = float(width), h = float(height);
    return {2 * float(texels.left - 2) / w - 1, 2 * float(texels.right + 2) / w - 1,
            1 - 2 * float(texels.bottom + 2) / h, 1 - 2 * float(texels.top - 2) / h};
}

bool RectEmpty(const SpriteRectType& r) { return r.right <= r.left || r.bottom <= r.top; }

// Whether the map projected from the light can reach a region's ground. Outside the part of
// the frame where the map holds anything its texels are clear (and past the frame the
// BORDER texel is), and the blend leaves the ground as it was: a region whose box lies
// wholly beyond one edge of that part, in front of the light, is left out. A box reaching
// behind the light is kept: the projection folds over there.
bool RegionUnderLight(const MapRegionItemType& r, const MatrixType& lightClip, const FramePartType& part) {
    if (r.BoxLow[0] > r.BoxHigh[0]) return false;  // no cells, no ground
    int32_t left = 0, right = 0, above = 0, below = 0;
    for (int32_t corner = 0; corner < 8; ++corner) {
        const float p[3] = {corner & 1 ? r.BoxHigh[0] : r.BoxLow[0], corner & 2 ? r.BoxHigh[1] : r.BoxLow[1],
                            corner & 4 ? r.BoxHigh[2] : r.BoxLow[2]};
        float clip[4];
        for (int32_t j = 0; j < 4; ++j)
            clip[j] = p[0] * lightClip.m[0][j] + p[1] * lightClip.m[1][j] + p[2] * lightClip.m[2][j] +
                      lightClip.m[3][j];
        if (!(clip[3] > 0)) return true;
        left += clip[0]<part.Left * clip[3], right += clip[0]> part.Right * clip[3];
        below += clip[1]<part.Bottom * clip[3], above += clip[1]> part.Top * clip[3];
    }
    return left < 8 && right < 8 && below < 8 && above < 8;
}

// The solid in which the projected map can reach ground lying between two heights: the part
// of the light's frame where the map holds anything, cut by those heights, eight world
// points, round the frame at the lower height (0 to 3), then at the upper (4 to 7). False
// when that cannot be bounded: the light not above the ground, or an edge of the frame that
// does not go down to it. (Above the ground, nothing behind the light reaches it.)
bool ShadowSolid(const MatrixType& lightClip, const FramePartType& part, float low, float high,
                 Vector3Type corner[8]) {
    const Vector3Type light = LightCamera.Position;
    if (!(light.y > high) || low > high) return false;
    auto column = [&](int32_t j) { return Vector3(lightClip.m[0][j], lightClip.m[1][j], lightClip.m[2][j]); };
    const Vector3Type cx = column(0), cy = column(1), cw = column(3);
    const float frame[4][2] = {
        {part.Left, part.Bottom}, {part.Right, part.Bottom}, {part.Right, part.Top}, {part.Left, part.Top}};
    for (int32_t k = 0; k < 4; ++k) {
        // The edge is where the planes x = sx w and y = sy w meet, on the side where w grows.
        Vector3Type edge = VectorCross(VectorSubtract(cx, VectorScale(cw, frame[k][0])),
                                       VectorSubtract(cy, VectorScale(cw, frame[k][1])));
        if (VectorDot(edge, cw) < 0) edge = VectorNegate(edge);
        if (!(edge.y < -1e-4f * VectorLength(edge))) return false;
        for (int32_t level = 0; level < 2; ++level) {
            const float y = level == 0 ? low : high;
            corner[k + 4 * level] = VectorAdd(light, VectorScale(edge, (y - light.y) / edge.y));
        }
    }
    return true;
}

// Whether a solid's corners can share a point with a region's box across the ground
// (their spans in x and z overlap).
bool SolidOverRegion(const Vector3Type corner[8], const MapRegionItemType& r) {
    float left = corner[0].x, right = left, near = corner[0].z, far = near;
    for (int32_t k = 1; k < 8; ++k) {
        left = std::min(left, corner[k].x), right = std::max(right, corner[k].x);
        near = std::min(near, corner[k].z), far = std::max(far, corner[k].z);
    }
    return left <= r.BoxHigh[0] && right >= r.BoxLow[0] && near <= r.BoxHigh[2] && far >= r.BoxLow[2];
}

// The part of the target a solid of eight corners (as ShadowSolid gives them) covers seen
// from the eye, cut where it passes behind the eye, with a pixel more on each side.
SpriteRectType SolidOnScreen(const Vector3Type solid[8], const MatrixType& eyeClip, int32_t width,
                             int32_t height) {
    constexpr float Nearest = 1e-3f;
    float corner[8][4];
    for (int32_t k = 0; k < 8; ++k) ClipOf(eyeClip, solid[k], corner[k]);
    float left = float(width), top = float(height), right = 0, bottom = 0;
    auto take = [&](const float c[4]) {
        const float px = (c[0] / c[3] + 1) * 0.5f * float(width),
                    py = (1 - c[1] / c[3]) * 0.5f * float(height);
        left = std::min(left, px), right = std::max(right, px);
        top = std::min(top, py), bottom = std::max(bottom, py);
    };
    for (const auto& c : corner)
        if (c[3] >= Nearest) take(c);
    // Where an edge of the solid passes behind the eye, the point where it does so.
    const int32_t edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) {
        const float *a = corner[e[0]], *b = corner[e[1]];
        if ((a[3] < Nearest) == (b[3] < Nearest)) continue;
        const float t = (Nearest - a[3]) / (b[3] - a[3]);
        float c[4];
        for (int32_t j = 0; j < 4; ++j) c[j] = a[j] + (b[j] - a[j]) * t;
        c[3] = Nearest;
        take(c);
    }
    left = std::clamp(left, -1.0f, float(width)), right = std::clamp(right, -1.0f, float(width));
    top = std::clamp(top, -1.0f, float(height)), bottom = std::clamp(bottom, -1.0f, float(height));
    SpriteRectType rect;
    rect.left = std::clamp(int32_t(std::floor(left)) - 1, 0, width);
    rect.top = std::clamp(int32_t(std::floor(top)) - 1, 0, height);
    rect.right = std::clamp(int32_t(std::ceil(right)) + 1, rect.left, width);
    rect.bottom = std::clamp(int32_t(std::ceil(bottom)) + 1, rect.top, height);
    return rect;
}

// The caster tests of the map: a visible object whose display type casts into the map and
// whose own type is shown. Returns its level of detail (chosen as the object pass chooses
// it), -1 when it is not a caster.
int32_t CasterLevel(int32_t object) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return -1;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    if (!o.Visible) return -1;
    if (o.DisplayType < 0 || o.DisplayType >= int32_t(GroundObjectList.size())) return -1;
    if (o.ObjectType < 0 || o.ObjectType >= int32_t(GroundObjectList.size())) return -1;
    const ObjectItemType& t = GroundObjectList[size_t(o.DisplayType)];
    if (t.CastShadow != 1 || !GroundObjectList[size_t(o.ObjectType)].VisibleSwitch) return -1;
    if (!MainPassDrawsKind(t.Kind)) return -1;  // what the object pass never draws casts no shadow
    const int32_t level = ObjectLevel(t, ObjectLevelDistance(o, t, FrameContext.Eye), ViewDistanceRatio);
    if (level < 0) return -1;
    const LightCameraType& L = LightCamera;
    const uint8_t view = GetMapObjectViewClass(L.Position, L.Direction, L.Up, object, /*shadowView=*/true,
                                               FrameContext.UnderWater);
    return (view & 1) != 0 ? level : -1;
}

int32_t FirstShadowPart(const ObjectItemType& t) { return t.ShadowPart.empty() ? -1 : t.ShadowPart[0]; }

// Draws a placed model's silhouette from the light, part by part: white, a part's own ".dds"
// texture (its alpha cuts the silhouette), any other part in black; lit, as the step left the
// light, and a type switched off shows its textures' Off images.
void DrawSilhouette(int32_t model, bool switchedOn, int32_t skippedPart) {
    for (int32_t part = 1; part < Mesh.GetPartCount(model); ++part) {
        if (part == skippedPart) continue;
        const int32_t texture = Mesh.GetPartTextureDds(model, part) ? -1 : BlackTexture;
        Mesh.DrawMesh(model, {.Part = part,
                              .LightMode = 2,
                              .SwitchedOn = switchedOn,
                              .TextureRow = texture,
                              .DoubledLight = false});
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
    Mesh.ApplyAnimation(model, o.AnimationTime, TracksOnlyPose);
    DrawSilhouette(model, t.LightingOn, skippedPart);
}

// The items near the eye, found and placed as the item step finds and places them (their
// sphere seen by the light camera), and drawn as that step draws them.
void DrawItemCasters() { ForEachNearItem(FrameContext.Eye, DrawNearItem); }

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

// The ground of the regions the map can reach, the map laid over it from the light, drawn
// only inside the part of the target where the part of the map that holds anything can
// reach that ground. Each region is weighed between its own lowest and highest ground: a
// region beside the solid that the light's frame cuts between those heights gets nothing
// from the map and is left out, and the rest are drawn inside the part of the target their
// solids cover.
void DrawProjectedGround(TDrawDevice& d, const FramePartType& part) {
    const MatrixType lightClip = Then(EyeMatrices[LightView], EyeMatrices[LightProjection]);
    const MatrixType eyeClip = Then(EyeMatrices[EyeView], EyeMatrices[EyeProjection]);
    const ViewportType viewport = d.GetViewport();
    std::vector<std::pair<int32_t, int32_t>> reached;
    SpriteRectType reach;
    bool bounded = true;
    ForEachRegionInView([&](int32_t column, int32_t row) {
        const MapRegionItemType& r = MapRegionCache[row * RegionCountX + column];
        if (!RegionUnderLight(r, lightClip, part)) return;
        Vector3Type solid[8];
        if (!ShadowSolid(lightClip, part, r.BoxLow[1], r.BoxHigh[1], solid)) {
            bounded = false;
        } else {
            if (!SolidOverRegion(solid, r)) return;
            const SpriteRectType rect = SolidOnScreen(solid, eyeClip, viewport.width, viewport.height);
            if (RectEmpty(rect)) return;
            reach = RectEmpty(reach) ? rect
                                     : SpriteRectType{std::min(reach.left, rect.left), std::min(reach.top, rect.top),
                                                      std::max(reach.right, rect.right),
                                                      std::max(reach.bottom, rect.bottom)};
        }
        reached.emplace_back(column, row);
    });
    if (reached.empty()) return;
    if (bounded) {
        d.SetScissorRect(reach);
        d.SetRenderState(RS::ScissorTestEnable, 1);
    }
    for (const auto& [column, row] : reached) DrawRegionGround(column, row, 2, ShadowMap2Texture);
    if (bounded) d.SetRenderState(RS::ScissorTestEnable, 0);
}

void LeaveStates(TDrawDevice& d, float savedFar) {
    Camera.SetCameraFar(savedFar);
    ViewDistance = SystemSettings.VIEWDISTMAX;
    ApplyDeviceStates(d, LeftStates);
    BindMainTarget(d);
    RestoreEyeCamera();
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
    Camera.SetCameraPosition(L.Position);
    Camera.SetCameraDirection(L.Direction, L.Up);
    Camera.SetCameraFov(lightObject ? LightSourceFieldOfView : DefaultLightFieldOfView, LightCameraAspect);
    Camera.SetCameraFar(ShadowMapFar);
    ViewDistance = ShadowMapFar;
    // 3. States. The ground would go in with every colour channel and depth writes off, so
    // it would leave no trace in either map: it is not drawn.
    ApplyDeviceStates(d, CasterStates);
    Light.EnableLighting();
    d.SetRenderState(RS::BlendOp, BlendOperation::Max);  // overlapping silhouettes keep the darkest
    d.BeginDrawnBounds();  // what the casters cover: the rest of the map stays clear
    // 4. Map objects around the eye's region.
    if (ShadowGroup[3] && RenderGroup[2]) DrawObjectCasters();
    // 5. Map items near the eye.
    if (ShadowGroup[4]) DrawItemCasters();
    // 6. Characters.
    if (ShadowGroup[1] && RenderGroup[0]) DrawCharacters(L.Position, L.Direction, L.Up, {.Shadow = true});
    if (ShadowGroup[0] && RenderGroup[0])
        DrawMainCharacter(L.Position, L.Direction, L.Up, /*shadowPass=*/true, /*reflectionPass=*/false);
    SpriteRectType first;
    const bool firstBounded = d.EndDrawnBounds(first);
    const bool firstClear = firstBounded && RectEmpty(first);
    // 7. The second map: a copy of the first plus the near objects' shadow parts.
    d.SetRenderTarget(ShadowMap2Surface);
    d.SetDepthStencilSurface(ShadowMapDepthSurface);
    d.Clear(ClearFlag::Target, 0x00000000u, 1.0f, 0);
    // A texel of the copy takes the first map's texel and its left and upper neighbours, the
    // neighbours wrapping round to the last column and row: clear texels give clear ones. So
    // the copy is drawn only over what the casters covered and a texel more to the right and
    // below, unless they reached the last column or row, and not at all over a clear map.
    const int32_t width = d.GetViewport().width, height = d.GetViewport().height;
    const bool copyCut = firstBounded && first.right < width && first.bottom < height;
    SpriteRectType second = firstClear ? SpriteRectType{}
                            : copyCut
                                ? SpriteRectType{first.left, first.top, first.right + 1, first.bottom + 1}
                                : SpriteRectType{0, 0, width, height};
    if (!firstClear) {
        if (copyCut) {
            d.SetScissorRect(second);
            d.SetRenderState(RS::ScissorTestEnable, 1);
        }
        Mesh.DrawShadowMapQuad(-1, ShadowMapTexture);
        d.SetRenderState(RS::ScissorTestEnable, 0);
    }
    ApplyDeviceStates(d, CasterStates);
    d.SetRenderState(RS::BlendOp, BlendOperation::Max);
    d.BeginDrawnBounds();
    DrawShadowPartCasters();
    SpriteRectType parts;
    const bool secondBounded = d.EndDrawnBounds(parts) && (firstClear || copyCut);
    if (secondBounded && !RectEmpty(parts))
        second =
            RectEmpty(second)
                ? parts
                : SpriteRectType{std::min(second.left, parts.left), std::min(second.top, parts.top),
                                 std::max(second.right, parts.right), std::max(second.bottom, parts.bottom)};
    // Where the second map holds anything: the projected ground needs no more.
    const FramePartType part = secondBounded ? FramePartOf(second, width, height) : WholeFrame;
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
    if (GroundEnabled && !(secondBounded && RectEmpty(second))) DrawProjectedGround(d, part);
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
