// The object passes of the frame. A type whose display type has no level of detail is
// left out on its own; the objects after it in the same list are still drawn.
#include "render/UnitSceneObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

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
#include "render/UnitRegionCache.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitSceneCalls.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectPlace.h"
#include "world/UnitTerrain.h"

namespace {

using RS = RenderStateId;
using TSS = TextureStageStateId;

// The five states every object pass sets before placing an object.
constexpr auto ObjectStates = BlendStates(/*blend=*/true);
// The special kinds near the eye do not write depth.
constexpr auto SpecialStates = JoinStates(std::array{RenderState(RS::ZWriteEnable, 0)}, ObjectStates);

// Blending is off here so that part 1 replaces what lies behind it and writes depth; GlowBlend
// turns blending on for the parts that follow.
constexpr auto GlowStates = JoinStates(
    std::array{
        StageState(0, TSS::TexCoordIndex, 0), StageState(0, TSS::ColorArg1, TextureArg::Texture),
        StageState(0, TSS::ColorOp, TextureOp::Modulate2x),
        StageState(0, TSS::ColorArg2, TextureArg::Diffuse),
        StageState(0, TSS::AlphaArg1, TextureArg::Texture), StageState(0, TSS::AlphaOp, TextureOp::Modulate),
        StageState(0, TSS::AlphaArg2, TextureArg::Diffuse), StageState(1, TSS::TexCoordIndex, 1),
        StageState(1, TSS::ColorArg1, TextureArg::Texture),
        StageState(1, TSS::ColorOp, TextureOp::Modulate2x),
        StageState(1, TSS::ColorArg2, TextureArg::Diffuse),
        StageState(1, TSS::AlphaArg1, TextureArg::Texture), StageState(1, TSS::AlphaOp, TextureOp::Modulate),
        StageState(1, TSS::AlphaArg2, TextureArg::Diffuse)},
    DepthBlendStates(/*depthWrite=*/true, /*blend=*/false));
constexpr std::array<DeviceStateType, 1> GlowBlend = {RenderState(RS::AlphaBlendEnable, 1)};

// The reflection is weighted by its own colour: result = source * source + screen * (1 - source).
// Black leaves the screen as it was and white replaces it; a source of 0.5 over 0.8 gives 0.25 +
// 0.4 = 0.65. Depth is not written.
constexpr auto MirrorStates = JoinStates(
    std::array{RenderState(RS::FogEnable, 1), RenderState(RS::BlendOp, BlendOperation::Add)},
    ProjectedStageStates(0),
    std::array{StageState(0, TSS::ColorArg1, TextureArg::Texture),
               StageState(0, TSS::ColorOp, TextureOp::Modulate),
               StageState(0, TSS::ColorArg2, TextureArg::Current),
               StageState(0, TSS::AlphaArg1, TextureArg::Texture),
               StageState(0, TSS::AlphaOp, TextureOp::SelectArg1)},
    DepthBlendStates(/*depthWrite=*/false, /*blend=*/true, BlendFactor::SrcColor, BlendFactor::InvSrcColor));

// Used as a pair around a double-sided draw: CullNone shows both faces, and CullClockwise must
// follow or later objects would show their back faces too.
constexpr std::array<DeviceStateType, 1> CullNone = {RenderState(RS::CullMode, CullModeType::None)};
constexpr std::array<DeviceStateType, 1> CullClockwise = {RenderState(RS::CullMode, CullModeType::CW)};

// The object of a list entry with both its types; null rows when the entry is no object.
struct ObjectRef {
    MapObjectItemType* Object = nullptr;
    ObjectItemType* Shown = nullptr;  // display type: model, kind, levels
    ObjectItemType* Own = nullptr;    // own type: switches, counts, texts
};
// Object is filled in last, once both type rows are found, so a caller that has tested Object may
// use Shown and Own without testing them.
ObjectRef Resolve(int32_t object) {
    ObjectRef r;
    MapObjectItemType* o = MapObjectRow(object);
    if (!o) return r;
    r.Shown = ObjectTypeRow(o->DisplayType);
    r.Own = ObjectTypeRow(o->ObjectType);
    if (r.Shown && r.Own) r.Object = o;
    return r;
}

// Needs a resolved object. The instance's flag and the switch of its own type must both be on; the
// display type's switch is not looked at.
bool Visible(const ObjectRef& r) { return r.Object->Visible && r.Own->VisibleSwitch; }
bool FogHidden(uint8_t kind) { return kind == ObjectKindFogged && FogEnabled; }
// Judged on the model of level 0, whichever level is drawn later, so an object does not change
// walks as its level changes. The region walk takes types that write depth; the first loop of
// DrawNearObjects takes the others.
bool PartOneWritesDepth(const ObjectItemType& t) { return Mesh.GetPartZWrite(ValueAtOr(t.Models, 0, -1), 1); }
float NearLimit() { return NearObjectDistance * ViewDistanceRatio; }

// Kind 4: the line part takes its points, then is drawn unlit.
void DrawLineObject(const ObjectRef& r, int32_t level, bool red) {
    const int32_t model = ValueAtOr(r.Shown->Models, level, -1);
    // The frame multiplies the part number: LinePart 2 at LineFrame 3 draws part 6, and frame 0
    // gives part 0.
    const int32_t part = ValueAtOr(r.Shown->LinePart, level, 0) * r.Object->LineFrame;
    const std::vector<Vector3Type>& points = r.Object->LinePoints;
    // The model belongs to the type, not to the object, so the points have to be written right
    // before the draw. With an empty list the part keeps the positions it last had.
    if (!points.empty()) Mesh.SetPartVertexPositions(model, part, points.data(), int32_t(points.size()));
    Mesh.DrawMesh(model, {.Part = part, .LightColor = red ? Red : White, .Recolour = red});
}

// Kind 7: part 1 fades in between 0.2 and 0.3 of the first level's distance.
void DrawFadeInObject(const ObjectRef& r, const Vector3Type& eye, int32_t level, bool doubled) {
    const int32_t model = ValueAtOr(r.Shown->Models, level, -1);
    // A first level at distance 0 puts every distance past the fade (the ratio is infinite).
    const float first = ValueAtOr(r.Shown->LodDistances, 0, 0.0f);
    const float distance = VectorLength(VectorSubtract(eye, r.Object->Position));
    const float rr = first != 0 ? distance / first : std::numeric_limits<float>::infinity();
    // The part is absent near the eye and appears with distance. With a first level of 100, a
    // distance of 20 or less gives 0 and draws nothing, 25 gives 0.5, and from 30 on the part is
    // full.
    const float a = std::clamp(rr < 0.2f ? 0.0f : rr <= 0.3f ? (rr - 0.2f) * 10 : 1.0f, 0.0f, 1.0f);
    if (a <= 0) return;
    // The day's diffuse colour fills the low 24 bits and the fade the top byte; a fade of 0.5
    // becomes alpha 127.
    const uint32_t light =
        (DayDiffuseColor(White) & 0xFFFFFFu) | (uint32_t(std::clamp(TruncFloat(a * 255), 0, 255)) << 24);
    Mesh.SelectMaterial(1);
    Mesh.DrawMesh(model, {.Part = 1,
                          .LightMode = 2,
                          .LightColor = light,
                          .SwitchedOn = r.Shown->LightingOn,
                          .FadeColor = AlphaToWhite(a),
                          .DoubledLight = doubled});
    // The material choice stays in Mesh after the draw, so it goes back to 0 for the objects that
    // follow.
    Mesh.SelectMaterial(0);
}

// Kind 9: every part double-sided, not writing depth, with its own light.
void DrawDoubleSided(const ObjectRef& r, int32_t level, float d, bool red) {
    const ObjectItemType& t = *r.Shown;
    const int32_t model = ValueAtOr(t.Models, level, -1);
    ++r.Own->DrawCount;
    const bool last = level == int32_t(t.LodDistances.size()) - 1;
    // Just the last level fades out with distance, since no coarser level follows it. Marked
    // objects keep full strength at any distance.
    const uint32_t fade = red ? White : last ? FadeOutColor(d, ValueAtOr(t.LodDistances, level, 0.0f)) : White;
    int32_t lightMode = 2;
    uint32_t lightColor = DayDiffuseColor(White);
    int32_t material = 0;
    const int32_t count = Mesh.GetPartCount(model);
    // Starts at part 1, so a model with nothing beyond part 0 draws nothing.
    for (int32_t p = 1; p < count; ++p) {
        Mesh.ApplyAnimation(model, r.Object->AnimationTime);
        ApplyPassStates(CullNone);
        // The part's own mode picks the light: 0 is the day's diffuse colour, 1 its ambient
        // colour, 2 and 3 plain white under other draw modes, 3 with material 1 as well.
        switch (Mesh.GetPartLightMode(model, p)) {
        case 0:
            lightMode = 2, lightColor = DayDiffuseColor(White), material = 0;
            break;
        case 1:
            lightMode = 2, lightColor = DayAmbientColor(White), material = 0;
            break;
        case 2:
            lightMode = 0, lightColor = White, material = 0;
            break;
        case 3:
            lightMode = 1, lightColor = White, material = 1;
            break;
        // An unlisted mode keeps the light and material of the part before it, because these
        // variables live outside the loop; for part 1 that is the day's diffuse light.
        default:
            break;
        }
        // Unless the type asks for separate parts, one draw with part -1 covers the model, using
        // the light chosen for part 1, and the loop ends after it.
        const bool whole = !t.PartByPart && t.PartLightModes != 4;
        Mesh.SelectMaterial(material);
        Mesh.DrawMesh(model, {.Part = whole ? -1 : p,
                              .LightMode = red ? 0 : lightMode,
                              .LightColor = red ? Red : lightColor,
                              .Recolour = red,
                              .FadeColor = fade});
        ApplyPassStates(CullClockwise);
        Mesh.SelectMaterial(0);
        if (whole) break;
    }
}

// Kind 16 in the always-visible list: part 1 opaque and lit white, the glow parts blended.
void DrawGlowObject(const ObjectRef& r, int32_t level) {
    const int32_t model = ValueAtOr(r.Shown->Models, level, -1);
    ApplyPassStates(GlowStates);
    Mesh.DrawMesh(model, {.Part = 1, .LightMode = 2});
    ApplyPassStates(GlowBlend);
    for (int32_t p = 2; p < Mesh.GetPartCount(model); ++p) Mesh.DrawMeshBlended(model, p);
    Camera.SetCameraFar(GlowFarPlane);
}

// The marked treatment shared by the walks: kinds 1 and 4 red and whole, the rest by parts.
std::optional<uint32_t> DrawMarkedObject(int32_t object, const ObjectRef& r, int32_t level, float d,
                                         uint8_t viewClass, bool fadeInKindBlended) {
    // Returns what DrawObjectParts returned, or nothing when the object was drawn whole. The
    // region walk hands this on to DrawObjectDescription; the near walk ignores it.
    const uint8_t kind = r.Shown->Kind;
    const int32_t model = ValueAtOr(r.Shown->Models, level, -1);
    if (kind == ObjectKindRootAtHeight)
        Mesh.DrawMesh(model, {.LightMode = 2, .LightColor = Red, .Recolour = true});
    else if (kind == ObjectKindLine)
        DrawLineObject(r, level, /*red=*/true);
    else if (kind == ObjectKindFadeIn && fadeInKindBlended)
        Mesh.DrawMeshBlended(model, 1, {.UseFactor = true, .FactorColor = Red});
    else
        return DrawObjectParts(object, level, ObjectDrawMode::Marked, r.Object->FadeColor, d, viewClass);
    return std::nullopt;
}

// Bounds are inclusive. The default has Right and Bottom below Left and Top, so it contains no
// cell.
struct CellRect {
    int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool Contains(int32_t c, int32_t r) const { return c >= Left && c <= Right && r >= Top && r <= Bottom; }
};
// Clips the square to the grid: column 2 with radius 5 on a width of 100 gives 0 to 7. A centre
// far outside, such as column -10, gives Right -5, an empty rectangle, so the walk visits nothing.
CellRect AroundCell(int32_t column, int32_t row, int32_t radius, int32_t width, int32_t height) {
    return {std::max(column - radius, 0), std::max(row - radius, 0), std::min(column + radius, width - 1),
            std::min(row + radius, height - 1)};
}

}  // namespace

// The kinds refused here are drawn elsewhere: water glints and double-sided objects in
// DrawNearSpecialObject, always-visible ones in DrawAlwaysVisibleObjects. Fogged objects are
// dropped while fog is on. Glow objects pass, but DrawRegionObjects has no draw for them.
bool MainPassDrawsKind(uint8_t kind) {
    return kind != ObjectKindWaterGlint && kind != ObjectKindDoubleSided && kind != ObjectKindAlwaysVisible &&
           !FogHidden(kind);
}

// A bad index gives 0, which reads as right at the eye, so resolve the object before relying on
// the distance.
float ObjectDistance(int32_t object, const Vector3Type& eye) {
    const ObjectRef r = Resolve(object);
    return r.Object ? ObjectLevelDistance(*r.Object, *r.Shown, eye) : 0;
}

// With the ratio, the level distances follow the view distance setting; without it they count as
// stored. Callers take a negative level as nothing to draw.
int32_t ChooseObjectLod(const ObjectItemType& type, float d, bool withRatio) {
    return ObjectLevel(type, d, withRatio ? ViewDistanceRatio : 1.0f);
}

void DrawAlwaysVisibleObjects() {
    if (Menu2DShown) return;
    const Vector3Type eye = SceneEye().Position;
    ApplyPassStates(ObjectStates);
    for (const int32_t object : AlwaysVisibleObjectList) {
        const ObjectRef r = Resolve(object);
        if (!r.Object || !Visible(r)) continue;
        // Being in the list is not enough: the display type must also be of the always-visible
        // kind or have AlwaysRender set.
        if (r.Shown->Kind != ObjectKindAlwaysVisible && !r.Shown->AlwaysRender) continue;
        const float d = ObjectDistance(object, eye);
        // Leaves out the view distance ratio, so a shorter view distance does not remove these
        // objects.
        const int32_t level = ChooseObjectLod(*r.Shown, d, /*withRatio=*/false);
        if (level < 0) continue;
        PlaceObjectModel(object, level, /*inWalk=*/false);
        // The mark is tested before the kind, so a marked glow object is drawn red by parts
        // instead of glowing. No visibility test runs in this pass; view class 3 is passed as a
        // constant.
        if (r.Object->Marked)
            DrawObjectParts(object, level, ObjectDrawMode::Marked, r.Object->FadeColor, d, 3);
        else if (r.Shown->Kind == ObjectKindGlow)
            DrawGlowObject(r, level);
        else
            DrawObjectParts(object, level, ObjectDrawMode::AlwaysVisible, r.Object->FadeColor, d, 3);
    }
}

void RegionWalk() {
    if (Menu2DShown) return;
    // The swap keeps last frame's list and reuses its storage for the new one; clearing before the
    // swap would lose it. With a 2D menu up the function has already returned, so both lists stay
    // as they were.
    PreviousShadowVolumeList.swap(ShadowVolumeList);
    ShadowVolumeList.clear();
    const Vector3Type eye = SceneEye().Position;
    const int32_t column = GetRegionX(eye.x, eye.z), row = GetRegionY(eye.x, eye.z);
    const CellRect rect = AroundCell(column, row, ViewRingRadius[3], RegionCountX, RegionCountY);
    for (const ViewRingOffset& at : ViewRings[3]) {
        const int32_t c = column + at.ColumnOffset, r = row + at.RowOffset;
        // Ring offsets are relative to the eye's region and can point off the map, so each is
        // tested before it becomes an index.
        if (!rect.Contains(c, r)) continue;
        const int32_t region = RegionIndex(c, r);
        if (region < 0) continue;
        // Comes before the view test so that effects in regions out of view age too; moved below
        // it, they would stand still until the region is seen again.
        if (RenderGroup[4]) AgeRegionEffects(region);
        if (!MapRegionCache[region].InView && !SystemSettings.OBJECTREGIONALWAYSVISIBLE) continue;
        DrawRegionObjects(region);
        if (RenderGroup[4]) DrawFarEffects(region);
    }
}

void DrawRegionObjects(int32_t region) {
    // Each object can be drawn twice here: first its next coarser level fading in, then its
    // current level. The two have separate conditions, so a skipped cross-fade does not stop the
    // main draw.
    if (region < 0 || region >= RegionGridSize) return;
    if (RenderGroup[2]) {
        const SceneEyeType eye = SceneEye();
        const bool underWater = EyeUnderWater(eye);
        const float ratio = ViewDistanceRatio;
        for (const int32_t object : MapObjectRegions[region]) {
            const ObjectRef r = Resolve(object);
            // DrawAlwaysVisibleObjects draws these; keeping them here would draw them twice.
            if (!r.Object || r.Shown->AlwaysRender) continue;
            const ObjectItemType& t = *r.Shown;
            if (t.LodDistances.empty()) continue;  // a type without levels: this object only
            const uint8_t kind = t.Kind;
            const float d = ObjectDistance(object, eye.Position);
            // Class 0 draws nothing, 1 and 3 draw the object. Class 2 skips the kinds drawn whole
            // and marked objects but still reaches DrawObjectParts and QueueShadowVolume, so it
            // must not be treated as 0.
            const uint8_t view = GetMapObjectViewClass(eye.Position, eye.Direction, eye.Up, object,
                                                       /*shadowView=*/false, underWater);
            const bool visible = Visible(r), writes = PartOneWritesDepth(t), menu = r.Object->MenuObject != 0;
            const int32_t level = ChooseObjectLod(t, d, /*withRatio=*/true);

            // The next coarser level fading in over the last fraction of this level's range.
            if (d <= t.LodDistances.back() * ratio && !menu && (writes || IsSplitKind(kind)) &&
                (view == 1 || view == 3) && visible && kind != ObjectKindWaterGlint &&
                kind != ObjectKindFadeIn && kind != ObjectKindDoubleSided &&
                kind != ObjectKindAlwaysVisible && !FogHidden(kind) && level >= 0 &&
                level + 1 < int32_t(t.LodDistances.size())) {
                const float lod = t.LodDistances[size_t(level)];
                const float progress = FadeProgress(d, lod);
                // The next level must reach farther than this one, or it has no range of its own
                // to fade into; zero progress means the object is still short of the fade.
                if (lod < t.LodDistances[size_t(level) + 1] && progress > 0) {
                    ApplyPassStates(ObjectStates);
                    // Placed for the coarser level's model; the main pass below places the object
                    // again for its own level.
                    PlaceObjectModel(object, level + 1);
                    if (kind != ObjectKindRootAtHeight && kind != ObjectKindLine &&
                        kind != ObjectKindWaterGlint)
                        DrawObjectParts(object, level + 1, ObjectDrawMode::CrossFade, AlphaToWhite(progress),
                                        d, view);
                }
            }

            // The main pass.
            if (kind == ObjectKindSwayStrong && d <= NearLimit()) continue;  // the cell walk takes it
            // Menu objects, and types whose first part does not write depth, are left to
            // DrawNearObjects. Strongly swaying and split kinds are the exception: they are drawn
            // here whatever their depth writing.
            if (menu || !(writes || kind == ObjectKindSwayStrong || IsSplitKind(kind)) || view == 0 ||
                !visible)
                continue;
            if (!MainPassDrawsKind(kind) || level < 0) continue;
            ApplyPassStates(ObjectStates);
            PlaceObjectModel(object, level);
            const int32_t model = ValueAtOr(t.Models, level, -1);
            // Stays empty when the object is drawn whole or not at all; the description is still
            // called then.
            std::optional<uint32_t> drawn;
            if (r.Object->Marked) {
                if (view == 2) continue;
                drawn = DrawMarkedObject(object, r, level, d, view, /*fadeInKindBlended=*/true);
            } else if (kind == ObjectKindRootAtHeight) {
                if (view != 2) Mesh.DrawMesh(model, {.LightMode = 2});
            } else if (kind == ObjectKindLine) {
                if (view != 2) DrawLineObject(r, level, /*red=*/false);
            } else if (kind == ObjectKindFadeIn) {
                // Doubled light needs the Overburn switch of both the display type and the
                // object's own type.
                if (view != 2) DrawFadeInObject(r, eye.Position, level, t.Overburn && r.Own->Overburn);
            } else if (kind != ObjectKindGlow) {
                drawn = DrawObjectParts(object, level, ObjectDrawMode::Main, White, d, view);
                // Reached from this branch alone, so marked objects and the kinds handled above it
                // queue no shadow volume.
                QueueShadowVolume(object, level, d);
            }
            DrawObjectDescription(object, drawn);
        }
    }
    // Runs even when the object group is off, so the passes that follow start with lighting
    // disabled either way.
    Light.DisableLighting();
}

void CellWalk() {
    if (Menu2DShown) return;
    const Vector3Type eye = SceneEye().Position;
    const int32_t column = GetCellX(eye.x, eye.z), row = GetCellY(eye.x, eye.z);
    // MAPSEEDIST is the radius in cells; ring offsets beyond it or off the map are passed over.
    const CellRect rect = AroundCell(column, row, SystemSettings.MAPSEEDIST, MapWidth, MapHeight);
    for (const ViewRingOffset& at : ViewRings[0]) {
        const int32_t c = column + at.ColumnOffset, r = row + at.RowOffset;
        if (!rect.Contains(c, r)) continue;
        const int32_t cell = CellIndex(c, r);
        if (cell < 0) continue;
        // The group switch covers the objects alone; the cell's effects are drawn in either case,
        // after the objects.
        if (RenderGroup[2]) DrawNearObjects(cell);
        DrawNearEffects(cell);
    }
}

void DrawNearObjects(int32_t cell) {
    if (cell < 0 || cell >= CellGridSize) return;
    const SceneEyeType eye = SceneEye();
    const bool underWater = EyeUnderWater(eye);
    const IntegerListType& list = MapObjectCells[cell];
    // Eye and underwater state are read once per cell and shared by both loops, so the two judge
    // visibility from the same view.
    auto viewOf = [&](int32_t object) {
        return GetMapObjectViewClass(eye.Position, eye.Direction, eye.Up, object, /*shadowView=*/false,
                                     underWater);
    };

    // Loop 1: translucent and menu objects.
    for (const int32_t object : list) {
        const ObjectRef r = Resolve(object);
        if (!r.Object) continue;
        const ObjectItemType& t = *r.Shown;
        if (t.LodDistances.empty()) continue;
        const bool menu = r.Object->MenuObject != 0;
        // Menu objects come through even when they write depth, because the region walk refuses
        // them.
        if (!menu && PartOneWritesDepth(t)) continue;
        // A menu object may have its own Visible flag off, but its type's switch still counts.
        if (!r.Own->VisibleSwitch || !(r.Object->Visible || menu)) continue;
        const float d = ObjectDistance(object, eye.Position);
        if (!NearObjectKindShown(t, d)) continue;
        const int32_t level = ChooseObjectLod(t, d, /*withRatio=*/true);
        if (level < 0) continue;
        const uint8_t view = viewOf(object);
        if (view != 1 && view != 3) continue;
        DrawNearObject(object, level, d, view);
    }

    // Loop 2: water glints, fade-in objects, double-sided objects and mirrors. Deleted
    // objects (Visible off) are left out here as in every other pass.
    for (const int32_t object : list) {
        const ObjectRef r = Resolve(object);
        if (!r.Object) continue;
        const ObjectItemType& t = *r.Shown;
        const uint8_t kind = t.Kind;
        // Mirrors are not shut out of the ordinary draws, so what they get here is the reflection
        // on top of their normal parts.
        if (kind != ObjectKindWaterGlint && kind != ObjectKindFadeIn && kind != ObjectKindDoubleSided &&
            kind != ObjectKindMirror)
            continue;
        if (t.LodDistances.empty() || !Visible(r)) continue;
        const float d = ObjectDistance(object, eye.Position);
        const int32_t level = ChooseObjectLod(t, d, /*withRatio=*/true);
        if (level < 0) continue;
        const uint8_t view = viewOf(object);
        if (view != 1 && view != 3) continue;
        DrawNearSpecialObject(object, level, d);
    }
    Light.DisableLighting();
}

bool NearObjectKindShown(const ObjectItemType& t, float d) {
    const uint8_t kind = t.Kind;
    if (kind == ObjectKindWaterGlint || kind == ObjectKindFadeIn || kind == ObjectKindDoubleSided ||
        kind == ObjectKindAlwaysVisible || t.AlwaysRender || FogHidden(kind))
        return false;
    // Near split kinds belong to this walk up to the near limit; other kinds pass at any distance.
    // If NearObjectDistance were 40 and the ratio 1.5, the limit would be 60.
    return !IsNearSplitKind(kind) || d <= NearLimit();
}

void DrawNearObject(int32_t object, int32_t level, float d, uint8_t viewClass) {
    const ObjectRef r = Resolve(object);
    if (!r.Object) return;
    const uint8_t kind = r.Shown->Kind;
    ApplyPassStates(ObjectStates);
    PlaceObjectModel(object, level);
    const int32_t model = ValueAtOr(r.Shown->Models, level, -1);
    // Fade-in objects never arrive from loop 1, since NearObjectKindShown refuses them, hence the
    // false for their blended form.
    if (r.Object->Marked)
        DrawMarkedObject(object, r, level, d, viewClass, /*fadeInKindBlended=*/false);
    else if (kind == ObjectKindRootAtHeight)
        Mesh.DrawMesh(model, {.LightMode = 2});
    else if (kind == ObjectKindLine)
        DrawLineObject(r, level, /*red=*/false);
    else
        DrawObjectParts(object, level, ObjectDrawMode::Near, White, d, viewClass);
}

void DrawNearSpecialObject(int32_t object, int32_t level, float d) {
    const ObjectRef r = Resolve(object);
    if (!r.Object) return;
    const uint8_t kind = r.Shown->Kind;
    // A glint gets its own placement, turned to the eye, in place of the ordinary one.
    if (kind == ObjectKindWaterGlint)
        DrawWaterGlint(object, level);
    else
        PlaceObjectModel(object, level);
    ApplyPassStates(SpecialStates);
    const int32_t model = ValueAtOr(r.Shown->Models, level, -1);
    const bool marked = r.Object->Marked;
    // A marked fade-in object is drawn whole in red at any distance, while an unmarked one stops
    // at the near limit below and is drawn with doubled light.
    if (kind == ObjectKindWaterGlint || (kind == ObjectKindFadeIn && marked)) {
        Mesh.DrawMeshBlended(model, 1, {.UseFactor = marked, .FactorColor = marked ? Red : 0});
    } else if (kind == ObjectKindFadeIn) {
        if (d <= NearLimit()) DrawFadeInObject(r, SceneEye().Position, level, /*doubled=*/true);
    } else if (kind == ObjectKindDoubleSided) {
        DrawDoubleSided(r, level, d, marked);
    } else if (kind == ObjectKindMirror) {
        DrawMirrorSurface(object, level);
    }
}

void DrawWaterGlint(int32_t object, int32_t level) {
    const ObjectRef r = Resolve(object);
    if (!r.Object) return;
    const int32_t model = ValueAtOr(r.Shown->Models, level, -1);
    const MapObjectItemType& o = *r.Object;
    const Vector3Type eye = SceneEye().Position;
    // Only the horizontal distance sets the size: 100 units away gives s = 6.1, so the glint grows
    // longer as the eye moves off.
    const float g = std::hypot(o.Position.x - eye.x, o.Position.z - eye.z);
    const float s = 0.06f * g + 0.1f;
    Vector3Type v = VectorSubtract(o.Position, eye);
    v.y = 0;
    v = VectorNormalize(v);
    // Pushes the root 5 * s beyond the object along the flat view direction, 30.5 units for s =
    // 6.1.
    Vector3Type root = VectorAdd(o.Position, VectorScale(v, 5 * s));
    // The order matters: the height is pinned to the water first, then 1% of the way to the eye is
    // added. An eye 20 above the object lifts the glint 0.2 off the water; pinning last would undo
    // that.
    root.y = WaterLevel;
    root = VectorAdd(root, VectorScale(VectorSubtract(eye, o.Position), 0.01f));
    Mesh.SetPartPosition(model, 0, root.x, root.y, root.z);
    Mesh.SetPartOrientation(model, 0, v, Vector3(0, 1, 0));
    // The distance factor stretches the third axis alone; the other two keep the object's own
    // scale.
    Mesh.ScaleMesh(model, Vector3(o.Scale, o.Scale, s * o.Scale));
    ApplyGroundOffsets(object, model);
}

void DrawMirrorSurface(int32_t object, int32_t level) {
    const ObjectRef r = Resolve(object);
    // One object at a time can be the mirror. A texture of 0 means the target was not created, and
    // then there is nothing to project.
    if (!r.Object || object != MirrorObject || !MirrorEnabled || ReflectionTexture == 0) return;
    const int32_t model = ValueAtOr(r.Shown->Models, level, -1);
    const SceneEyeType eye = SceneEye();
    // The camera is shared state, so it is set to the scene's eye again before the surface is
    // drawn.
    Camera.SetCameraPosition(eye.Position);
    Camera.SetCameraDirection(eye.Direction, eye.Up);
    Camera.SetCameraFov(Camera.FieldOfView, Camera.Aspect);
    MatrixType view, projection;
    GetReflectionMatrices(view, projection);
    MatrixType bias = MatrixIdentity();
    // Turns clip coordinates into texture coordinates: x from -1..1 to 0..1, y flipped so that 1
    // becomes 0, the top row. The offsets are scaled by w and survive the later divide: x = 1 with
    // w = 2 gives (0.5 + 1) / 2 = 0.75.
    bias.m[0][0] = 0.5f, bias.m[1][1] = -0.5f, bias.m[2][2] = 0;
    bias.m[3][0] = 0.5f, bias.m[3][1] = 0.5f, bias.m[3][2] = 1, bias.m[3][3] = 1;
    // Reads from right to left: eye space back to the world, then through the reflection camera's
    // view and projection, then the bias. Changing the order would slide the reflection across the
    // surface as the eye turns.
    const MatrixType toTexture =
        MatrixMultiply(bias, MatrixMultiply(projection, MatrixMultiply(view, EyeMatrices[EyeViewInverse])));
    DrawMatrixType m;
    std::memcpy(m.m, toTexture.m, sizeof m.m);
    ApplyPassStates(MirrorStates);
    if (D3DDevice) D3DDevice->SetTransform(TransformId::Texture0, m);
    Mesh.DrawPartTextured(model, /*part=*/1, ReflectionTexture);
    // Stage 0 would otherwise keep the projected set-up for whatever is drawn next.
    ApplyPassStates(ProjectionRestoreStates);
}
