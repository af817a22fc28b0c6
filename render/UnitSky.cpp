/*
 * Draws the sky as a stack of blended layers around a camera moved to the origin, then decides
 * whether a lens flare belongs over the frame and draws it. DrawSky and DrawSkyBehind share
 * DrawSkyLayers, which also writes SunDirection, FlarePosition and HaloPosition. IsSunFlareVisible
 * gathers map cells along the sun's bearing and tests their terrain, objects and characters. Its
 * character test and DrawLensFlare read SunDirection, so a sky pass that places the sun has to run
 * before them. Both drawing paths move the shared camera and put it back at the eye at their end.
 */
#include "render/UnitSky.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawStates.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitPassStates.h"
#include "world/UnitDayTime.h"
#include "world/UnitObjectPlace.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldClocks.h"

int32_t SunMesh = -1, SunFlareMesh = -1, MoonMesh = -1, MoonHaloMesh = -1, SkyPanoramaMesh = -1,
        SkyFloorMesh = -1;
int32_t SkyBackIndex = 0, SkyNightIndex = 0;
bool SkyFogEnabled = false;
// Straight up until a sky pass places the sun. Its readers need it at unit length.
Vector3Type SunDirection{0, 1, 0};
Vector3Type FlarePosition, HaloPosition;

namespace {

using RS = RenderStateId;

// The layers lie over one another in drawing order, so none may write a depth that would reject
// the next.
constexpr auto SkyStates = DepthBlendStates(/*depthWrite=*/false, /*blend=*/true);

// An index outside the list, or an empty list, gives -1 instead of a read past the end.
int32_t ListRow(const std::vector<int32_t>& list, int32_t index) {
    return index >= 0 && index < int32_t(list.size()) ? list[size_t(index)] : -1;
}

// The largest absolute bound of a model: where fog on that model ends.
float LargestBound(int32_t model) {
    // Six untransformed bounds, reduced to one number: bounds of -3, 2, -1, 5, -4 and 4 give 5.
    float b[6];
    Mesh.GetMeshBounds(model, /*transformed=*/false, b);
    float r = 0;
    for (float v : b) r = std::max(r, std::fabs(v));
    return r;
}

// Moves part 0, although most layers are drawn from part 1 of the same model.
void Place(int32_t model, const Vector3Type& at, const Vector3Type& direction, const Vector3Type& up) {
    Mesh.SetPartPosition(model, 0, at.x, at.y, at.z);
    Mesh.SetPartOrientation(model, 0, direction, up);
}

// A layer is blended by the alpha of its colour and writes no depth: one whose colour has
// no alpha (a hidden layer, the night layer by day) would change no pixel, so it is left out.
void DrawLayer(int32_t model, int32_t part, uint32_t colour) {
    if ((colour >> 24) == 0) return;
    Mesh.DrawMeshBlended(model, part, {.UseFactor = true, .FactorColor = colour});
}

void WriteCoords(int32_t model, const std::vector<TexCoordType>& coords) {
    // Taking the address of element 0 needs a filled list. With an empty one the part keeps the
    // coordinates it already has.
    if (coords.empty()) return;
    Mesh.SetPartTexCoords(model, 1, &coords[0].u, int32_t(coords.size()));
}

}  // namespace

namespace {

// The eye serves only the water test and the camera's return, since the layers are placed relative
// to the origin. Lighting stays off afterwards, and the far plane stays at SkyFarDistance when a
// sky is set.
void DrawSkyLayers(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
                   bool underWaterTest, bool behindDrawn) {
    if (!D3DDevice) return;
    TDrawDevice& d = *D3DDevice;
    // Behind what is drawn: every layer at the far end of the depth range, so the depth test
    // lets it through only where the depth buffer still holds its clear value.
    const ViewportType viewport = d.GetViewport();
    if (behindDrawn) {
        ViewportType far = viewport;
        far.minZ = far.maxZ = 1;
        d.SetViewport(far);
    }
    Light.DisableLighting();
    float fogStart = 0, fogEnd = 0, fogDensity = 0;
    // Kept for the restore at the end, because fogTo replaces the range for each model it is
    // given.
    Camera.GetFogRange(fogStart, fogEnd, fogDensity);
    ApplyDeviceStates(d, SkyStates);
    d.SetRenderState(RS::FogEnable, SkyFogEnabled ? 1 : 0);
    Camera.SetCameraPosition({0, 0, 0});
    Camera.SetCameraDirection(direction, up);

    // Two forms of the under-water test: the dome, the sun and the horizon go when the eye
    // is not above the water; the moon and clouds only when it is below.
    const bool hideHigh = underWaterTest && !(eye.y > WaterLevel);
    // The two tests differ only at the surface itself: with the eye exactly at WaterLevel,
    // hideHigh is true and hideLow false, so the moon and clouds still show.
    const bool hideLow = underWaterTest && eye.y < WaterLevel;
    // Hiding swaps in a colour without alpha, which DrawLayer drops. Placement, textures and
    // coordinates are still set, so later layers find the same state either way.
    auto shown = [](bool hidden, uint32_t colour) { return hidden ? SkyHiddenColor : colour; };
    auto fogTo = [&](int32_t model) {
        if (SkyFogEnabled) Camera.SetFogRange(0, LargestBound(model), FogDensity);
    };

    // A row outside the list means no sky is set: nothing is drawn and the depth is not cleared,
    // but the viewport, fog range and camera position are still restored below.
    const int32_t row = SkyObject.ObjectType;
    if (row >= 0 && row < int32_t(GroundSkyList.size())) {
        const SkyItemType& sky = GroundSkyList[size_t(row)];
        const int32_t dome = sky.DomeModel;
        const Vector3Type origin{0, 0, 0}, forward{0, 0, 1}, upward{0, 1, 0};
        Place(dome, origin, forward, upward);
        Camera.SetCameraFar(SkyFarDistance);

        // Clouds drawn whole over the dome hide the back and night layers on it, which then
        // are not drawn (everything else about those layers is done as usual).
        const bool cloudsHide = SkySwitches.CloudLayer && (shown(hideLow, SkyLayerColor()) >> 24) == 0xFF &&
                                Mesh.BlendedPartHides(dome, 1, ListRow(SkyDayTextures, SkyFrom));
        const uint32_t day = DayDiffuseColor(0xFFFFFFFFu);
        // The back, night and cloud layers all use part 1 of the dome. Each must set its texture,
        // and its coordinates where they differ, before its own draw; moving a draw past the next
        // setup would give it the wrong picture.
        Mesh.SetPartTextures(dome, 1, ListRow(SkyBackTextures, SkyBackIndex), -1);
        if (SkySwitches.LayerDrift) WriteCoords(dome, sky.LayerCoords);
        fogTo(dome);
        if (!cloudsHide) DrawLayer(dome, 1, shown(hideHigh, day));

        Mesh.SetPartTextures(dome, 1, ListRow(SkyNightTextures, SkyNightIndex), -1);
        WriteCoords(dome, sky.NightCoords);
        if (!cloudsHide) DrawLayer(dome, 1, shown(hideHigh, NightSkyColor()));

        // With fog on the sky this block is skipped, and SunDirection, FlarePosition, HaloPosition
        // and MoonPosition are not refreshed here.
        if (!SkyFogEnabled && SunEnabled) {
            Vector3Type P;
            GetSunPosition(P);
            SunDirection = VectorNormalize(P);
            // The cross product with the z axis gives an up vector at right angles to the sun's
            // direction: (0, 1, 0) gives (1, 0, 0).
            const Vector3Type sunUp = VectorNormalize(VectorCross(SunDirection, Vector3(0, 0, 1)));
            Place(SunMesh, P, SunDirection, sunUp);
            DrawLayer(SunMesh, 1, shown(hideHigh, day));

            // Half way to the sun on the same line: a sun at (0, 400, 300) puts the flare at (0,
            // 200, 150). Seen from the origin the two share one centre on the screen.
            FlarePosition = VectorScale(P, FlareDistance);
            Place(SunFlareMesh, FlarePosition, SunDirection, upward);
            // DrawLensFlare scales this same part by its own factor, so the sky's size is given
            // again on each pass.
            Mesh.ScaleMesh(SunFlareMesh, Vector3(FlareScale, FlareScale, FlareScale), {.Part = 1});
            DrawLayer(SunFlareMesh, 1, shown(hideHigh, day));

            GetMoonPosition(MoonPosition);
            const Vector3Type moonDirection = VectorNormalize(MoonPosition);
            const Vector3Type moonUp = VectorNormalize(VectorCross(moonDirection, Vector3(0, 0, 1)));
            Place(MoonMesh, MoonPosition, moonDirection, moonUp);
            Mesh.SetPartTextures(MoonMesh, 1, ListRow(MoonPhaseTextures, MoonPhase), -1);
            // Plain white, so unlike the sun the moon does not take the day colour.
            DrawLayer(MoonMesh, 1, shown(hideLow, 0xFFFFFFFFu));

            HaloPosition = VectorScale(MoonPosition, FlareDistance);
            Place(MoonHaloMesh, HaloPosition, moonDirection, upward);
            Mesh.ScaleMesh(MoonHaloMesh, Vector3(FlareScale, FlareScale, FlareScale), {.Part = 1});
            DrawLayer(MoonHaloMesh, 1, shown(hideLow, MoonHaloColor));
        }

        // Drawn after the sun and moon so that the clouds blend over them.
        if (SkySwitches.CloudLayer) {
            Mesh.SetPartTextures(dome, 1, ListRow(SkyDayTextures, SkyFrom), -1);
            // The night layer may have left its own coordinates in this part. The second cloud
            // texture below reuses the ones written here.
            WriteCoords(dome, sky.LayerCoords);
            DrawLayer(dome, 1, shown(hideLow, SkyLayerColor()));
            if (SkyBlend > 0) {
                Mesh.SetPartTextures(dome, 1, ListRow(SkyDayTextures, SkyTo), -1);
                DrawLayer(dome, 1, shown(hideLow, SkyLayerBlendColor()));
            }
        }

        const Vector3Type horizon{0, SkySwitches.PanoramaHeight, 0};
        // Fog is fitted to each model in turn, because the two may differ in size.
        for (int32_t model : {SkyPanoramaMesh, SkyFloorMesh}) {
            Place(model, horizon, forward, upward);
            fogTo(model);
            DrawLayer(model, -1, shown(hideHigh, day));
        }
        // Drawing behind must keep the depth, which already holds the ground.
        if (!behindDrawn) d.Clear(ClearFlag::ZBuffer, 0, 1.0f, 0);
    }
    if (behindDrawn) d.SetViewport(viewport);
    Camera.SetFogRange(fogStart, fogEnd, fogDensity);
    Camera.SetCameraPosition(eye);
}

}  // namespace

void DrawSky(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
             bool underWaterTest) {
    DrawSkyLayers(eye, direction, up, underWaterTest, /*behindDrawn=*/false);
}

void DrawSkyBehind(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up) {
    DrawSkyLayers(eye, direction, up, /*underWaterTest=*/true, /*behindDrawn=*/true);
}

void SetSkyFarPlane() {
    const int32_t row = SkyObject.ObjectType;
    // The same row test as in DrawSkyLayers, so without a sky both leave the far plane alone.
    if (row >= 0 && row < int32_t(GroundSkyList.size())) Camera.SetCameraFar(SkyFarDistance);
}

// ---- The flare test ---------------------------------------------------------------------

namespace {

// One-sided ray test against a triangle grown by 1 % about its centroid.
bool RayHitsGrownTriangle(const Vector3Type& eye, const Vector3Type& D, Vector3Type A, Vector3Type B,
                          Vector3Type C) {
    // The centroid is taken before any corner moves, so the three grow evenly: a corner 3 units
    // away ends 3.03 away. Neighbouring triangles then overlap slightly, and a ray along their
    // shared edge does not slip between them.
    const Vector3Type centroid = VectorScale(VectorAdd(VectorAdd(A, B), C), 1.0f / 3);
    auto grow = [&](const Vector3Type& v) {
        return VectorAdd(v, VectorScale(VectorSubtract(v, centroid), 0.01f));
    };
    A = grow(A), B = grow(B), C = grow(C);
    const Vector3Type e1 = VectorSubtract(B, A), e2 = VectorSubtract(C, A);
    const Vector3Type p = VectorCross(D, e2);
    const float det = VectorDot(e1, p);
    // The determinant is positive for one facing only; a back face or a nearly parallel ray is a
    // miss. u and w below are left undivided and therefore compared with det instead of 1.
    if (det < 0.0001f) return false;
    const Vector3Type t = VectorSubtract(eye, A);
    const float u = VectorDot(t, p);
    if (!(u > 0 && u <= det)) return false;
    const Vector3Type q = VectorCross(t, e1);
    const float w = VectorDot(D, q);
    if (!(w > 0 && u + w <= det)) return false;
    // Accepts hits ahead of the eye only, with no upper limit on distance.
    return VectorDot(e2, q) > 0;
}

bool CellTerrainBlocks(int32_t column, int32_t row, const Vector3Type& eye, const Vector3Type& D) {
    const GroundCellType& cell = GroundCellGrid[row * MapWidth + column];
    // Heights and alphas belong to cell corners, one more per row than there are cells. With
    // MapWidth 4, the cell at column 2, row 1 has corners 7, 8, 12 and 13.
    const int32_t stride = MapWidth + 1;
    const int32_t tl = row * stride + column, tr = tl + 1, bl = tl + stride, br = bl + 1;
    int32_t first = cell.Layer1, second = cell.Layer2;
    const int32_t weights =
        GroundAlphaGrid[tl] + GroundAlphaGrid[tr] + GroundAlphaGrid[bl] + GroundAlphaGrid[br];
    if (weights == 0) second = -1;
    if (weights == 1020 && second >= 0) first = second;  // a full second layer covers a first-layer hole
    if (first < 0) return false;
    const float sx = float(CellSizeX), sz = float(CellSizeZ);
    // The map is centred on the origin and rows run toward negative z. With 64 cells of size 2
    // each way, column 0 has its centre at x -63 and row 0 at z 63.
    const float cx = -float(MapWidth / 2) * sx + float(column) * sx + sx / 2;
    const float cz = float(MapHeight / 2) * sz - float(row) * sz - sz / 2;
    const Vector3Type ppz{cx + sx / 2, GroundHeightGrid[tr], cz + sz / 2};
    const Vector3Type mpz{cx - sx / 2, GroundHeightGrid[tl], cz + sz / 2};
    const Vector3Type mmz{cx - sx / 2, GroundHeightGrid[bl], cz - sz / 2};
    const Vector3Type pmz{cx + sx / 2, GroundHeightGrid[br], cz - sz / 2};
    // This corner order makes the determinant positive for a ray leaving upward through the
    // ground, so a hill between the eye and the sun is caught by its far slope.
    return RayHitsGrownTriangle(eye, D, ppz, mpz, mmz) || RayHitsGrownTriangle(eye, D, ppz, mmz, pmz);
}

bool CellObjectsBlock(int32_t cellIndex, const Vector3Type& eye, const Vector3Type& D) {
    const IntegerListType& list = MapObjectCells[cellIndex];
    RayListType hits;
    for (int32_t k = 0; k < list.Count(); ++k) {
        const int32_t object = list[k];
        if (object < 0 || object >= int32_t(MapObjectList.size())) continue;
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        const int32_t typeRow = o.ObjectType;
        if (!o.Visible || typeRow < 0 || typeRow >= int32_t(GroundObjectList.size())) continue;
        const ObjectItemType& t = GroundObjectList[size_t(typeRow)];
        if (!t.VisibleSwitch || !t.SolidFlag) continue;
        if (!IsSolidKind(t.Kind)) continue;
        if (!PlaceObjectForTest(object, typeRow)) continue;
        Vector3Type centre;
        const float R = ObjectTestRadius(object, typeRow, centre);
        const float dist = std::hypot(centre.x - eye.x, centre.z - eye.z);
        // Measured to the object's near edge: at distance 210 with radius 15 and a ViewDistance of
        // 200, the 195 left keeps it in the test.
        if (dist - R > ViewDistance) continue;
        const int32_t level = ObjectLevel(t, dist);
        if (level < 0) continue;
        ObjectPlacementType facingEye;
        facingEye.Viewer = eye;
        facingEye.KindRoots = false;
        const int32_t model = PlaceObjectAtLevel(object, typeRow, level, facingEye);
        if (model < 0) continue;
        // Posed after placing and before picking, so the ray meets the shape the object has at its
        // current animation time.
        Mesh.ApplyAnimation(model, o.AnimationTime, TracksOnlyPose);
        // When the type names a third clip part, that part alone is tested in place of the visible
        // mesh.
        const bool clip = t.ClipParts.size() > 2 && t.ClipParts[2] >= 0;
        if (clip)
            Mesh.PickPart(model, t.ClipParts[2], eye, D, {.BoundsTest = true}, hits);
        else
            Mesh.PickMesh(model, eye, D, {.VisibleOnly = true, .BoundsTest = true}, hits);
        // Returning on the first hit also means the shared list is empty whenever the next object
        // is tested.
        if (!hits.empty()) return true;
    }
    return false;
}

bool CellCharactersBlock(int32_t cellIndex, const Vector3Type& eye) {
    const IntegerListType& list = MapCharacterCells[cellIndex];
    for (int32_t k = 0; k < list.Count(); ++k) {
        const int32_t instance = list[k];
        if (instance < 0 || instance >= int32_t(MapCharacterList.size())) continue;
        const CharacterInstanceType& c = MapCharacterList[size_t(instance)];
        if (c.Character < 0 || c.Character >= int32_t(CharacterList.size()) || c.Character == PlayerCharacter)
            continue;
        const CharacterItemType& ch = CharacterList[size_t(c.Character)];
        if (ch.AliveState <= 0 || ch.Health <= 0) continue;
        // The body is a volume around a point 0.9 above the feet, compared with the point equally
        // far along the sun's line. From an eye at (0, 0.9, 0), feet at (0, 0, 10) block a sun
        // direction of (0, 0, 1), as both points are (0, 0.9, 10).
        const Vector3Type C = VectorAdd(c.Pose.Position, Vector3(0, 0.9f, 0));
        const float dist = VectorLength(VectorSubtract(C, eye));
        const Vector3Type Q = VectorAdd(eye, VectorScale(SunDirection, dist));
        if (std::hypot(C.x - Q.x, C.z - Q.z) < 0.3f && std::fabs(C.y - Q.y) < 0.9f) return true;
    }
    return false;
}

}  // namespace

bool IsSunFlareVisible() {
    if (!SunFlareEnabled) return false;
    Vector3Type P;
    GetSunPosition(P);
    if (P.y < 0) return false;
    const Vector3Type D = VectorNormalize(P);
    const Vector3Type H = VectorNormalize(Vector3(D.x, 0, D.z));
    const Vector3Type eye = Camera.GetCameraPosition();
    const float sx = float(CellSizeX), sz = float(CellSizeZ);
    // Without a grid there is nothing that could block the line.
    if (sx <= 0 || sz <= 0 || MapWidth <= 0 || MapHeight <= 0) return true;
    // Plain truncation, kept within 2^30 cells as the grid's conversions are, so an eye far
    // off the map (a damaged saved game's) cannot overflow the cell numbers.
    auto cellOf = [](double v) {
        return std::isnan(v) ? 0 : int32_t(std::clamp(std::trunc(v), -1073741824.0, 1073741824.0));
    };
    // Inverse of the cell centre formula: 64 columns of size 2 and an eye at x 5 give 69 / 2,
    // column 34, whose centre is x 5.
    const int32_t eyeColumn = cellOf((double(eye.x) + float(MapWidth / 2) * sx) / sx);
    const int32_t eyeRow = -cellOf((double(eye.z) - float(MapHeight / 2) * sz) / sz);
    // An eye far off the map leaves left above right or top above bottom, so the loops find no
    // cells and the flare counts as visible.
    const int32_t left = std::max(eyeColumn - 8, 0), right = std::min(eyeColumn + 8, MapWidth - 1);
    const int32_t top = std::max(eyeRow - 8, 0), bottom = std::min(eyeRow + 8, MapHeight - 1);

    // Cells near the sun's bearing, measured across the ground: the eye's height above
    // the cells must not push every cell out of the corridor.
    struct CellRef {
        int32_t Column, Row;
    };
    // Sized for 8 cells either side of the eye's own; widening the window above needs a larger
    // array.
    CellRef candidates[17 * 17];
    int32_t count = 0;
    for (int32_t column = left; column <= right; ++column)
        for (int32_t row = top; row <= bottom; ++row) {
            const float cx = -float(MapWidth / 2) * sx + float(column) * sx + sx / 2;
            const float cz = float(MapHeight / 2) * sz - float(row) * sz - sz / 2;
            const float vx = cx - eye.x, vz = cz - eye.z;
            const float L = std::hypot(vx, vz);
            // Compares the cell centre with the point equally far along the bearing. With sx 2 the
            // limit is 4: for bearing (0, 1), offset (3, 4) is about 3.2 away and stays, while (0,
            // -6), behind the eye, is 12 away and goes.
            if (std::hypot(H.x * L - vx, H.z * L - vz) <= 2 * sx) candidates[count++] = {column, row};
        }
    // Terrain needs arithmetic alone, while the object test places and poses models, so a hill in
    // the way spares that work.
    for (int32_t i = 0; i < count; ++i)
        if (CellTerrainBlocks(candidates[i].Column, candidates[i].Row, eye, D)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (CellObjectsBlock(candidates[i].Row * MapWidth + candidates[i].Column, eye, D)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (CellCharactersBlock(candidates[i].Row * MapWidth + candidates[i].Column, eye)) return false;
    return true;
}

void DrawLensFlare() {
    if (!D3DDevice || SunFlareMesh < 0) return;
    const Vector3Type &eye = FrameContext.Eye, &direction = FrameContext.Direction, &up = FrameContext.Up;
    // The stencil goes with the depth: the volumes' shade has already used it, nothing later in
    // the frame reads it, and a joint clear is a plain fill where a depth-only one must read
    // every pixel to keep its stencil.
    D3DDevice->Clear(ClearFlag::ZBuffer | ClearFlag::Stencil, 0, 1.0f, 0);
    FlarePosition = VectorScale(SunPosition, FlareDistance);
    const float c = VectorDot(SunDirection, VectorNormalize(direction));
    // The eighth power shrinks the flare quickly as the view turns from the sun: 40 when looking
    // straight at it, about 17 at a cosine of 0.9 and under 0.2 at 0.5.
    const float s = std::pow(c, 8.0f) * LensFlareScale;
    // FlarePosition is relative to the eye, so the camera goes to the origin for this draw and
    // back afterwards.
    Camera.SetCameraPosition({0, 0, 0});
    Camera.SetCameraDirection(direction, up);
    Place(SunFlareMesh, FlarePosition, SunDirection, Vector3(0, 1, 0));
    Mesh.ScaleMesh(SunFlareMesh, Vector3(s, s, s), {.Part = 1});
    // The flare keeps its model's own colours.
    Mesh.DrawMeshBlended(SunFlareMesh, 1, {.KeepVertexColor = true});
    Camera.SetCameraPosition(eye);
}

void ResetSky() {
    // Only the row numbers are forgotten; no mesh is released here. DrawLensFlare does nothing
    // while its row is -1.
    SunMesh = SunFlareMesh = MoonMesh = MoonHaloMesh = SkyPanoramaMesh = SkyFloorMesh = -1;
    SkyBackIndex = SkyNightIndex = 0;
    SkyFogEnabled = false;
    SunDirection = {0, 1, 0};
    FlarePosition = HaloPosition = {0, 0, 0};
}
