// One placed object's drawing. The model of a type is shared by every object of it, so
// each draw poses the model at its object first; the parts then go through the opaque
// or the blended route with the light their part light mode asks for.
#include "render/UnitObjectDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawStates.h"
#include "render/UnitColours.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitPassStates.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitSceneCalls.h"
#include "world/UnitDayTime.h"
#include "world/UnitObjectPlace.h"
#include "world/UnitTerrain.h"

std::vector<int32_t> ShadowVolumeList;
std::vector<int32_t> PreviousShadowVolumeList;
bool ShadowVolumeForce = false;
float ShadowBoxMargin = 0.25f;
bool FogEnabled = true;

namespace {

using RS = RenderStateId;
using TSS = TextureStageStateId;

// The states of both part routes: depth test, depth writes, blending on or off.
constexpr auto OpaqueWriting = DepthBlendStates(/*depthWrite=*/true, /*blend=*/false),
               OpaqueNotWriting = DepthBlendStates(/*depthWrite=*/false, /*blend=*/false),
               BlendedWriting = DepthBlendStates(/*depthWrite=*/true, /*blend=*/true),
               BlendedNotWriting = DepthBlendStates(/*depthWrite=*/false, /*blend=*/true);

// The shadow part: the shadow map projected through stage 0 (alpha by SHADOWFORCE).
constexpr std::array<DeviceStateType, 24> ShadowPartStates(uint32_t alphaOp) {
    return JoinStates(
        ProjectedStageStates(0),
        std::array{StageState(0, TSS::ColorArg1, TextureArg::Texture),
                   StageState(0, TSS::ColorOp, TextureOp::Modulate),
                   StageState(0, TSS::ColorArg2, TextureArg::Diffuse),
                   StageState(0, TSS::AlphaArg1, TextureArg::Texture), StageState(0, TSS::AlphaOp, alphaOp),
                   StageState(0, TSS::AlphaArg2, TextureArg::Diffuse), StageState(1, TSS::TexCoordIndex, 1),
                   StageState(1, TSS::ColorArg1, TextureArg::Texture),
                   StageState(1, TSS::ColorOp, TextureOp::Modulate),
                   StageState(1, TSS::ColorArg2, TextureArg::Current),
                   StageState(1, TSS::AlphaArg1, TextureArg::Texture),
                   StageState(1, TSS::AlphaOp, TextureOp::SelectArg1),
                   StageState(1, TSS::AlphaArg2, TextureArg::Diffuse)},
        BlendedNotWriting);
}
// The three sets differ only in the alpha operation of stage 0; DrawShadowPart picks one by
// SHADOWFORCE.
constexpr auto ShadowPartModulate = ShadowPartStates(TextureOp::Modulate),
               ShadowPartModulate2x = ShadowPartStates(TextureOp::Modulate2x),
               ShadowPartModulate4x = ShadowPartStates(TextureOp::Modulate4x);

constexpr std::array<DeviceStateType, 2> DescriptionOn = {RenderState(RS::AlphaTestEnable, 1),
                                                          RenderState(RS::AlphaRef, 192)};
// Turns only the test off; the reference value 192 stays set on the device.
constexpr std::array<DeviceStateType, 1> DescriptionOff = {RenderState(RS::AlphaTestEnable, 0)};

bool ValidObject(int32_t object) { return object >= 0 && object < int32_t(MapObjectList.size()); }
bool Listed(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A raw copy of the elements, so both matrix types must hold the same element type in the same
// order.
DrawMatrixType ToDraw(const MatrixType& m) {
    DrawMatrixType d;
    std::memcpy(d.m, m.m, sizeof d.m);
    return d;
}

// Camera-space position -> eye view inverse -> view -> projection -> texture space.
MatrixType ProjectionToTexture(const MatrixType& view, const MatrixType& projection) {
    // Maps clip space to texture space: x from -1..1 becomes 0..1, and y is flipped, so 1 becomes
    // 0 and -1 becomes 1. The zero at [2][2] with the 1 at [3][2] drops the depth and puts w in
    // its place.
    MatrixType bias = MatrixIdentity();
    bias.m[0][0] = 0.5f, bias.m[1][1] = -0.5f, bias.m[2][2] = 0;
    bias.m[3][0] = 0.5f, bias.m[3][1] = 0.5f, bias.m[3][2] = 1, bias.m[3][3] = 1;
    // Row vectors: A x B is MatrixMultiply(B, A).
    const MatrixType toView = MatrixMultiply(view, EyeMatrices[EyeViewInverse]);
    return MatrixMultiply(bias, MatrixMultiply(projection, toView));
}

// The light a part is drawn with. The part loop carries it from one part to the next, because
// LightOfPart may hand the previous one back.
struct PartLight {
    int32_t MeshLightMode = 2;
    uint32_t Color = White;
    int32_t Material = 0;
};

// The part light-mode table; other modes keep the previous part's light.
PartLight LightOfPart(uint8_t partMode, PartLight previous) {
    // Modes 0 and 1 take the day's colours, 2 and 3 plain white. After a mode 3 part, a part of an
    // unlisted mode keeps mesh light mode 1 and material 1 too.
    switch (partMode) {
    case 0:
        return {2, DayDiffuseColor(White), 0};
    case 1:
        return {2, DayAmbientColor(White), 0};
    case 2:
        return {0, White, 0};
    case 3:
        return {1, White, 1};
    default:
        return previous;
    }
}

// Which part k of the loop draws: stacked kinds go from the last part to part 1.
int32_t PartAt(uint8_t kind, ObjectDrawMode mode, int32_t k, int32_t count) {
    // With 4 parts, k = 1, 2, 3 gives parts 3, 2, 1 when reversed. Part 0 never comes up in either
    // direction, since k starts at 1 and stays below count.
    const bool reversed = IsSplitKind(kind) && (mode == ObjectDrawMode::CrossFade ||
                                                mode == ObjectDrawMode::Main || mode == ObjectDrawMode::Near);
    return reversed ? count - k : k;
}

}  // namespace

SceneEyeType SceneEye() { return {FrameContext.Eye, FrameContext.Direction, FrameContext.Up}; }

bool EyeUnderWater(const SceneEyeType& eye) { return eye.Position.y < WaterLevel; }

float FadeProgress(float d, float lod) {
    const double f = SystemSettings.BLENDDISTFACTOR, range = double(lod) * ViewDistanceRatio;
    // Also keeps the division below from a zero divisor. With lod 100, ratio 1 and factor 0.15 the
    // fraction runs from 85 to 100: 85 gives 0, 92.5 gives 0.5, 100 gives 1. Nothing is clamped,
    // so a distance past the range gives more than 1.
    if (f * range <= 0) return -1;
    // Rounded to 5 decimals as the engine's truncation is, so a float factor such as 0.15
    // puts the ends of the fraction where their decimal values put them.
    return float(std::round((double(d) - (1 - f) * range) / (f * range) * 1e5) / 1e5);
}

uint32_t FadeOutColor(float d, float lod) {
    const float progress = FadeProgress(d, lod);
    return progress > 0 ? AlphaToWhite(1 - progress) : White;
}

uint32_t DepthTint(uint32_t light, uint32_t tint, float heightOffset, float depth) {
    // No depth at all takes the tint alone (the share's limit there); a negative one mixes
    // away from the tint, as its share says.
    const float t = depth != 0 ? std::min(std::fabs(heightOffset) / depth, 1.0f) : 1.0f;
    // Alpha comes from the light alone; the loop then mixes the three colour bytes. With height
    // offset -1 and depth 4 the share t is 0.25, so light 200 and tint 100 give 175.
    uint32_t out = light & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float c = float((tint >> shift) & 255) * t + float((light >> shift) & 255) * (1 - t);
        // The clamp matters for a negative depth: at t = -0.25, light 255 and tint 0 come to about
        // 319, which would spill into the next byte.
        out |= uint32_t(std::clamp(RoundHalfEven(c), 0, 255)) << shift;
    }
    return out;
}

// Poses the model shared by every object of the display type, so it has to run before this
// object's parts are drawn and again after another object has used the model.
void PlaceObjectModel(int32_t object, int32_t level, bool inWalk) {
    if (!ValidObject(object)) return;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    ObjectPlacementType facingEye;
    facingEye.Viewer = SceneEye().Position;
    facingEye.KindRoots = inWalk;
    PlaceObjectAtLevel(object, o.DisplayType, level, facingEye);
}

// Works with two types at once: the display type gives the model, the part rules and the fade
// distances, while the object's own type gives the depth tint and half of the overburn condition
// and keeps the draw count. The returned colour is meant for DrawObjectDescription.
std::optional<uint32_t> DrawObjectParts(int32_t object, int32_t level, ObjectDrawMode mode, uint32_t colour,
                                        float distance, uint8_t viewClass) {
    if (!ValidObject(object)) return std::nullopt;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* shown = ObjectTypeRow(o.DisplayType);
    ObjectItemType* own = o.ObjectType >= 0 && o.ObjectType < int32_t(GroundObjectList.size())
                              ? &GroundObjectList[size_t(o.ObjectType)]
                              : nullptr;
    if (!shown || !own) return std::nullopt;
    const int32_t model = ValueAtOr(shown->Models, level, -1);
    const float ratio = ViewDistanceRatio;
    const bool main = mode == ObjectDrawMode::Main, near = mode == ObjectDrawMode::Near,
               crossFade = mode == ObjectDrawMode::CrossFade, marked = mode == ObjectDrawMode::Marked,
               alwaysVisible = mode == ObjectDrawMode::AlwaysVisible;
    // View class 2 still walks the parts, so the shadow part can be drawn, but no mesh is and the
    // returned light stays empty.
    const bool noMesh = main && viewClass == 2;
    const uint8_t kind = shown->Kind;
    const int32_t shadowPart = ValueAtOr(shown->ShadowPart, level, -1);

    // Counted as soon as both types are found, so a call that goes on to skip every part counts as
    // well.
    ++own->DrawCount;
    const int32_t count = Mesh.GetPartCount(model);

    // The colour handed to the mesh (fade-in, fade-out or the object's own fade).
    uint32_t fade = colour;
    // Always-visible and marked objects use the object's own fade, main and near the fade-out by
    // distance. Cross-fade is the one mode that keeps the caller's colour.
    if (alwaysVisible || marked) {
        fade = o.FadeColor;
    } else if (main || near) {
        fade = FadeOutColor(distance, ValueAtOr(shown->LodDistances, level, 0.0f));
    }
    // Cross-fading parts never write depth, nor do split kinds in the main mode once they have
    // begun to fade; everything else does.
    const bool depthWrite = crossFade ? false : main ? !(IsSplitKind(kind) && fade != White) : true;
    const bool doubled = alwaysVisible || (shown->Overburn && own->Overburn);

    // The starting light serves a first part whose light mode is not in the table.
    PartLight light{2, DayDiffuseColor(White), 0};
    std::optional<uint32_t> lastLight;
    bool first = true;
    for (int32_t k = 1; k < count; ++k) {
        const int32_t p = PartAt(kind, mode, k, count);
        // The shadow part never takes the normal routes. It is laid on in the main and near modes
        // only, and not while a mirror object is set. It changes the pass states, which is why the
        // routes below apply theirs anew for each part.
        if (p == shadowPart) {
            if ((main || near) && MirrorObject < 0) DrawShadowPart(object, level, p);
            continue;
        }
        if (level == 0 && (crossFade || main || near) && Listed(shown->ClipParts, p)) continue;
        if (kind == ObjectKindMirror && p == 1 && (near || (level == 0 && (alwaysVisible || main)))) continue;
        // Part 1 of a split kind at level 0 is shared out between the modes: near draws it and
        // nothing else, always-visible leaves it out, and main draws it only beyond
        // NearObjectDistance times the view ratio. Without the distance check main and near could
        // both draw it.
        if (IsSplitKind(kind)) {
            if (near && !(level == 0 && p == 1)) continue;
            if (level == 0 && p == 1 && alwaysVisible) continue;
            if (level == 0 && p == 1 && main && distance <= NearObjectDistance * ratio) continue;
        }

        // The model is shared, so it has to take this object's own animation time before the part
        // is drawn.
        Mesh.ApplyAnimation(model, o.AnimationTime);

        if (marked) {
            const bool whole = !shown->PartByPart;
            // Transforms go along with the first DrawMesh call only. The flag is cleared after
            // such a call and not by the blended route, so an opaque part that follows blended
            // ones still sets them.
            Mesh.DrawMesh(model, {.Part = whole ? -1 : p,
                                  .LightColor = Red,
                                  .SetTransforms = first,
                                  .Recolour = true,
                                  .SwitchedOn = shown->LightingOn,
                                  .FadeColor = fade,
                                  .DoubledLight = doubled});
            first = false;
            lastLight = Red;
            if (whole) break;
            continue;
        }

        // Part 1 of split kinds ignores the light mode stored in the model, except in the
        // always-visible mode. The result is written back to light because the next part may
        // inherit it.
        light = (IsSplitKind(kind) && p == 1 && !alwaysVisible)
                    ? PartLight{1, White, 1}
                    : LightOfPart(Mesh.GetPartLightMode(model, p), light);
        uint32_t lightColor = light.Color;
        // Only objects sunk below their place are tinted. The tint goes into the copy, so a later
        // part that inherits the light starts from the untinted colour and is not tinted twice.
        if ((crossFade || main) && own->DeepTintOn && o.HeightOffset < 0)
            lightColor = DepthTint(lightColor, own->DeepTintColor, o.HeightOffset, own->DeepTintDepth);

        // The blended route needs both the type's DiffuseAlpha and a translucent part. For a type
        // not drawn part by part, the first such part draws the whole model and ends the loop.
        if (shown->DiffuseAlpha && Mesh.GetPartTranslucent(model, p)) {
            ApplyPassStates(depthWrite ? BlendedWriting : BlendedNotWriting);
            const bool whole = !shown->PartByPart;
            if (!noMesh) {
                Mesh.DrawMeshBlended(model, whole ? -1 : p,
                                     {.UseFactor = !alwaysVisible, .FactorColor = fade});
                // The blended draw is not handed this colour; it is kept as the light for the
                // description text.
                lastLight = lightColor;
            }
            if (whole) break;
            continue;
        }

        ApplyPassStates(depthWrite ? OpaqueWriting : OpaqueNotWriting);
        Mesh.SelectMaterial(light.Material);
        // Light mode setting 4 forces single parts here even when the type is not marked part by
        // part. A whole draw covers every part at once, so it has to be told to leave out the
        // shadow part.
        const bool whole = !shown->PartByPart && shown->PartLightModes != 4;
        if (!noMesh) {
            Mesh.DrawMesh(model, {.Part = whole ? -1 : p,
                                  .LightMode = light.MeshLightMode,
                                  .LightColor = lightColor,
                                  .SetTransforms = first,
                                  .SwitchedOn = shown->LightingOn,
                                  .SkippedPart = whole ? shadowPart : -1,
                                  .FadeColor = fade,
                                  .DoubledLight = doubled});
            first = false;
            lastLight = lightColor;
        }
        // Puts material 0 back, so that material 1 of a mode 3 part does not carry over to later
        // draws.
        Mesh.SelectMaterial(0);
        if (whole) break;
    }
    return lastLight;
}

void DrawShadowPart(int32_t object, int32_t level, int32_t part) {
    if (!ValidObject(object)) return;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    if (o.DisplayType < 0 || o.DisplayType >= int32_t(GroundObjectList.size())) return;
    ObjectItemType& t = GroundObjectList[size_t(o.DisplayType)];
    const int32_t model = ValueAtOr(t.Models, level, -1);
    switch (SystemSettings.SHADOWFORCE) {
    case 1:
        ApplyPassStates(ShadowPartModulate2x);
        break;
    case 2:
        ApplyPassStates(ShadowPartModulate4x);
        break;
    default:
        ApplyPassStates(ShadowPartModulate);
        break;
    }
    // Stage 0 gets its texture coordinates from the camera-space position, so this matrix has to
    // follow the current eye and light.
    if (D3DDevice)
        D3DDevice->SetTransform(
            TransformId::Texture0,
            ToDraw(ProjectionToTexture(EyeMatrices[LightView], EyeMatrices[LightProjection])));
    // TintMemo holds the alpha last written to this type's model at this level, so the part is
    // recoloured only when ShadowAlpha changes. An alpha of 128 gives the colour 0x80FFFFFF.
    if (level >= 0 && level < int32_t(t.TintMemo.size()) && t.TintMemo[size_t(level)] != ShadowAlpha) {
        t.TintMemo[size_t(level)] = ShadowAlpha;
        Mesh.SetPartColor(model, part, uint32_t(ShadowAlpha) * 0x1000000u + 0xFFFFFFu);
    }
    Mesh.DrawPartTextured(model, part, t.CastShadow == 1 ? ShadowMapTexture : ShadowMap2Texture);
    // Ends the projected texturing, which would otherwise stay on for the parts drawn next.
    ApplyPassStates(ProjectionRestoreStates);
}

void QueueShadowVolume(int32_t object, int32_t level, float distance) {
    if (!ValidObject(object)) return;
    if (!ShadowVolumesOn || distance > SystemSettings.SHADOWVOLDIST || level != 0) return;
    MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* t = ObjectTypeRow(o.DisplayType);
    if (!t) return;
    const int32_t model = ValueAtOr(t->Models, level, -1);
    uint8_t m = t->CastShadow;
    // A forced volume counts as mode 2, so it is built below with kind 0 instead of 1 or 2.
    if (ShadowVolumeForce && t->CastShadowForcible && (m == 4 || m == 5)) m = 2;
    bool queue = m == 2 || m == 4 || m == 5;
    // Mode 3 casts a volume only while the eye is outside the model's box. The box reads the
    // model's present pose, so the model must already stand at this object. Its far z side is
    // moved out by 1.75 times the upper y bound: y 4 and z 10 give 17.
    if (m == 3) {
        float b[6];
        Mesh.GetMeshBounds(model, /*transformed=*/true, b);
        b[5] += 1.75f * b[3];
        const float g = ShadowBoxMargin;
        const Vector3Type e = SceneEye().Position;
        const bool inside = e.x >= b[0] - g && e.x <= b[1] + g && e.y >= b[2] - g && e.y <= b[3] + g &&
                            e.z >= b[4] - g && e.z <= b[5] + g;
        queue = !inside;
    }
    if (!queue) return;
    // An object that already has a volume is queued again without a rebuild, so it keeps the light
    // direction it was built with.
    if (o.ShadowVolumeSize < 1) {
        Mesh.ResetShadowVolumes();
        Vector3Type sun, moon;
        GetSunPosition(sun);
        GetMoonPosition(moon);
        // The light runs from the sun toward the origin. A positive y means that the sun is below
        // the horizon, and the moon takes over.
        Vector3Type l = VectorNegate(sun);
        if (l.y > 0) l = VectorNegate(moon);
        l = VectorNormalize(l);
        // Keeps the light from running too flat, which would stretch the volume very far. A
        // direction of (0.995, -0.1, 0) becomes (0.995, -0.25, 0), and about (0.970, -0.244, 0)
        // once normalised again.
        if (l.y > -0.25f) l.y = -0.25f;
        l = VectorNormalize(l);
        // Turns the light by one degree (0.0174533 radians) about the vertical axis.
        l = VectorNormalize(VectorRotateAxis(l, Vector3(0, 1, 0), 0.0174533f));
        const int32_t kind = m == 4 ? 1 : m == 5 ? 2 : 0;
        Mesh.BuildShadowVolume(model, object, {.Light = l, .Kind = kind});
    }
    ShadowVolumeList.push_back(object);
}

void DrawObjectDescription(int32_t object, std::optional<uint32_t> lightColor) {
    if (!ValidObject(object) || ScriptMenuShown) return;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* shown = ObjectTypeRow(o.DisplayType);
    const ObjectItemType* own = ObjectTypeRow(o.ObjectType);
    if (!shown || !own || !shown->DescShow) return;
    Vector3Type anchor = o.Position;
    // For distance mode 1 the text stands over the centre of the object's cell, not its position.
    // With 100 cells of size 10 each way, cell (10, 10) gives x = -395 and z = 395.
    if (shown->DistanceMode == 1) {
        anchor.x = float(o.CellX * CellSizeX - (MapWidth / 2) * CellSizeX) + float(CellSizeX) / 2;
        anchor.z = float((MapHeight / 2) * CellSizeZ - o.CellY * CellSizeZ) - float(CellSizeZ) / 2;
    }
    anchor.y += o.HeightOffset + shown->DescHeight;
    const SceneEyeType eye = SceneEye();
    ApplyPassStates(DescriptionOn);
    DrawText3D(anchor, eye.Direction, eye.Up, own->DescText, lightColor.value_or(shown->DescColor),
               /*size=*/1.0f);
    ApplyPassStates(DescriptionOff);
}

// Repeats the initial values given at the definitions above, so a changed default has to be
// changed in both places.
void ResetObjectDraw() {
    ShadowVolumeList.clear();
    PreviousShadowVolumeList.clear();
    ShadowVolumeForce = false;
    ShadowBoxMargin = 0.25f;
    FogEnabled = true;
}
