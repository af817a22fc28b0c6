// Terrain and surface heights.
//
// The ground height interpolates the corner heights over two triangles per cell; the
// diagonal alternates with the parity of row + column, as the terrain is drawn. The
// arithmetic runs in extended precision and the result is stored as a float, so a point on
// a diagonal gives the same height from both of its triangles.
//
// Fitted objects: the model of an object type is shared by all its objects, so the fitted
// vertices belong to each object (GroundOffsets: for every model of its display type in
// order, every part from 1 on, every vertex). Placing the object hands them to the mesh
// engine as that placement's own positions; the shared model keeps its loaded vertices, from
// which every fit is computed, and any other placement of it draws those.
#include "world/UnitTerrain.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitSettings.h"
#include "base/UnitObjectKinds.h"
#include "graphics/UnitCamera.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectPlace.h"
#include "world/UnitSolidObjects.h"
#include "world/UnitTerrain_local.h"

namespace {

constexpr float NoCeilingHeight = 1000.0f;
uint32_t FitGeneration = 0;  // counts the fits, so a placement of an earlier fit is never taken for this one

bool ModelRow(int32_t model) { return model >= 0 && model < int32_t(Mesh.ModelLibrary.size()); }
int32_t NearestModel(const ObjectItemType& t) { return t.Models.empty() ? -1 : t.Models[0]; }

// The object's turn without its position: look-at from the origin toward Direction with
// Up; identity when the two cannot make a frame.
MatrixType ObjectTurn(const MapObjectItemType& o) {
    MatrixType m = MatrixIdentity();
    MatrixLookAt(Vector3(0, 0, 0), o.Direction, o.Up, m);
    return m;
}

// Where the world tests place a model from: its facing modes look from the camera.
ObjectPlacementType TestPlacement(bool restPartOne, bool pose) {
    ObjectPlacementType how;
    how.Viewer = Camera.GetCameraPosition();
    how.RestPartOne = restPartOne;
    how.Pose = pose;
    return how;
}

// The vertices a fitting covers in one model: every vertex of its parts from 1 on.
int32_t ModelVertexCount(int32_t model) {
    int32_t n = 0;
    for (int32_t part = 1; part < Mesh.GetPartCount(model); ++part) n += Mesh.GetPartVertexCount(model, part);
    return n;
}

}  // namespace

RayHitType NoSurfaceHit(float height) {
    RayHitType hit;
    hit.Model = -1;
    hit.Part = -1;
    hit.X = 0;
    hit.Y = height;
    hit.Z = 0;
    hit.Triangle = -1;
    return hit;
}

float GetGroundHeight(float x, float z) {
    const int32_t c = GetCellX(x, z), r = GetCellY(x, z);
    if (c < 0 || c > MapWidth - 1 || r < 0 || r > MapHeight - 1) return NoGroundHeight;
    if (GroundCellGrid[r * MapWidth + c].Layer1 < 0) return NoGroundHeight;

    using Wide = long double;
    const Wide s = Wide(std::max(CellSizeX, 1));
    const Wide sz = Wide(std::max(CellSizeZ, 1));
    const Wide u = Wide(x) - (-Wide(MapWidth / 2) * s + Wide(c) * s);
    const Wide v = (Wide(MapHeight / 2) * sz - Wide(r) * sz) - Wide(z);
    const int32_t stride = MapWidth + 1;
    const Wide tl = GroundHeightGrid[r * stride + c], tr = GroundHeightGrid[r * stride + c + 1];
    const Wide bl = GroundHeightGrid[(r + 1) * stride + c], br = GroundHeightGrid[(r + 1) * stride + c + 1];

    // From the triangle's right-angle corner: the slope along each axis (the height
    // difference along that edge over the cell's size on that axis) times the distance
    // along it. The diagonal runs corner to corner, so the split compares the fractions of
    // the cell's width and depth (the same as comparing u and v when the cell is square).
    const Wide fu = u / s, fv = v / sz;
    Wide h;
    if ((r + c) % 2 == 0) {  // diagonal from top-right to bottom-left
        if (fu + fv <= 1)
            h = tl + (tr - tl) / s * u + (bl - tl) / sz * v;
        else
            h = br + (bl - br) / s * (s - u) + (tr - br) / sz * (sz - v);
    } else {  // diagonal from top-left to bottom-right
        if (fv >= fu)
            h = bl + (br - bl) / s * u + (tl - bl) / sz * (sz - v);
        else
            h = tr + (tl - tr) / s * (s - u) + (br - tr) / sz * v;
    }
    return float(h);
}

bool PlaceObjectForTest(int32_t object, int32_t typeRow) {
    return PlaceObjectAtLevel(object, typeRow, /*level=*/0,
                              TestPlacement(/*restPartOne=*/true, /*pose=*/false)) >= 0;
}

// Placed with part 1 at rest, then posed at the object's animation time and placed again
// (the pose moves the parts).
bool PoseObjectForTest(int32_t object, int32_t typeRow) {
    if (!PlaceObjectForTest(object, typeRow)) return false;
    PlaceObjectAtLevel(object, typeRow, /*level=*/0, TestPlacement(/*restPartOne=*/false, /*pose=*/true));
    return true;
}

int32_t PlaceLevelModel(int32_t object, int32_t typeRow, int32_t level) {
    return PlaceObjectAtLevel(object, typeRow, level, TestPlacement(/*restPartOne=*/false, /*pose=*/true));
}

namespace {

// The kept shares of the test radius, one per type row; an entry counts while its stamp is
// the open scope's.
struct KeptRadiusType {
    uint32_t Stamp = 0;
    float Share = 0;
};
std::vector<KeptRadiusType> KeptRadii;
uint32_t KeptRadiusStamp = 0;
int32_t OpenRadiusScopes = 0;

// The type's share of the test radius: the largest absolute bound of its nearest model
// (distance mode 0) or the largest half extent (mode 1).
float RadiusShare(const ObjectItemType& t) {
    float b[6];
    Mesh.GetMeshBounds(NearestModel(t), /*transformed=*/false, b);
    float r = 0;
    if (t.DistanceMode == 1)
        for (int axis = 0; axis < 3; ++axis) r = std::max(r, std::fabs(b[2 * axis + 1] - b[2 * axis]) / 2);
    else
        for (const float v : b) r = std::max(r, std::fabs(v));
    return r;
}

}  // namespace

TestRadiusScope::TestRadiusScope() {
    if (OpenRadiusScopes++ > 0) return;
    if (++KeptRadiusStamp == 0) {  // after 2^32 scopes: no old entry may pass for a new one
        KeptRadii.clear();
        KeptRadiusStamp = 1;
    }
}

TestRadiusScope::~TestRadiusScope() { --OpenRadiusScopes; }

float TypeTestRadiusShare(int32_t typeRow, const ObjectItemType& t) {
    if (OpenRadiusScopes == 0) return RadiusShare(t);
    if (size_t(typeRow) >= KeptRadii.size()) KeptRadii.resize(GroundObjectList.size());
    KeptRadiusType& kept = KeptRadii[size_t(typeRow)];
    if (kept.Stamp != KeptRadiusStamp) kept = KeptRadiusType{KeptRadiusStamp, RadiusShare(t)};
    return kept.Share;
}

void TakeSurfaceHit(SurfaceSearchType& s, int32_t object, const RayHitType& hit, float y, float above) {
    const float h = hit.Y;
    if (h > s.BestBelow && h < y + above) {
        s.BestBelow = h;
        s.HitObject = object;
        s.Hit = hit;
        s.FoundBelow = true;
    }
    if (h > s.Best) {
        s.Best = h;
        s.BestObject = object;
        s.BestHit = hit;
    }
    if (h > y && h < s.AboveHit.Y) {
        s.AboveObject = object;
        s.AboveHit = hit;
    }
}

SurfaceSearchType NewSurfaceSearch() {
    SurfaceSearchType s;
    s.Hit = s.BestHit = NoSurfaceHit(NoGroundHeight);
    s.AboveHit = NoSurfaceHit(NoCeilingHeight);
    return s;
}

float SurfaceResult(const SurfaceSearchType& s, int32_t& hitObject, RayHitType& hit) {
    if (s.FoundBelow) {
        hitObject = s.HitObject;
        hit = s.Hit;
        return s.BestBelow;
    }
    hitObject = s.BestObject;
    hit = s.BestHit;
    return s.Best;
}

// The surface search's test of one object: its radius, its pose, the ray and the hits it gives.
static void TestObjectSurface(SurfaceSearchType& s, RayListType& hits, const SurfaceProbeType& probe,
                              int32_t object) {
    const float x = probe.X, z = probe.Z, y = probe.Y, above = probe.Above;
    const int32_t clipSlot = probe.ClipSlot;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const int32_t typeRow = o.DisplayType;
    // The radius first, from the type's model bounds: most objects of the cells around stand
    // off the point, and placing a model costs far more. Placed and posed only when its radius
    // holds the point.
    if (!TestableObject(object, typeRow)) return;
    Vector3Type c;
    const float r = ObjectTestRadius(object, typeRow, c);
    // Near when the distance is at most the radius: a radius below zero (a mirrored object's)
    // has no point near it.
    if (!(HorizontalDistance(c, Vector3(x, 0, z)) <= r)) return;
    if (!PlaceObjectForTest(object, typeRow)) return;
    PlaceObjectAtLevel(object, typeRow, /*level=*/0, TestPlacement(/*restPartOne=*/false, /*pose=*/true));
    const ObjectItemType& t = GroundObjectList[size_t(typeRow)];
    const int32_t model = NearestModel(t);
    const int32_t clipPart =
        clipSlot >= 0 && clipSlot < int32_t(t.ClipParts.size()) ? t.ClipParts[size_t(clipSlot)] : -1;
    // A clip part is tested alone and as it is: clip parts are hidden and not pickable by
    // design, and only the whole model's test leaves out the parts not marked pickable.
    if (clipPart >= 0)
        Mesh.PickPart(model, clipPart, Vector3(x, y + above, z), Vector3(0, -1, 0), {}, hits);
    else
        Mesh.PickMesh(model, Vector3(x, y + above, z), Vector3(0, -1, 0),
                      {.PickableOnly = probe.PickableOnly}, hits);
    for (const RayHitType& hit : hits) TakeSurfaceHit(s, object, hit, y, above);
}

float GetObjectSurfaceHeight(const SurfaceProbeType& probe, SurfaceHitsType& found) {
    const TestRadiusScope keptRadii;  // each type's share of the radius read once a scan
    SurfaceSearchType s = NewSurfaceSearch();
    RayListType hits;
    const int32_t column = GetCellX(probe.X, probe.Z), row = GetCellY(probe.X, probe.Z);
    // Only the cells' possible surfaces: the rest would be passed over below.
    GatheredRowsType gathered;
    SurfaceObjectsInSquare(CellSquare(column, row, SystemSettings.COLLISIONDIST), gathered.Rows());
    for (const int32_t object : gathered.Rows()) {
        if (object == probe.ExcludeIndex || !MapObjectRow(object)) continue;
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
        const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
        if (!o.Visible || !type || !type->VisibleSwitch || !display) continue;
        if (!IsSolidKind(display->Kind) || !display->SurfaceFlag) continue;
        TestObjectSurface(s, hits, probe, object);
    }
    found.AboveObject = s.AboveObject;
    found.AboveHit = s.AboveHit;
    return SurfaceResult(s, found.Object, found.Hit);
}

float GetMapObjectSurfaceHeight(int32_t index, const SurfaceProbeType& probe) {
    if (!MapObjectRow(index)) return NoGroundHeight;
    SurfaceSearchType s = NewSurfaceSearch();
    RayListType hits;
    TestObjectSurface(s, hits, probe, index);
    int32_t object = -1;
    RayHitType hit;
    return SurfaceResult(s, object, hit);
}

namespace {

void FitOneObject(int32_t object) {
    MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* t = ObjectTypeRow(o.DisplayType);
    if (!t || t->Kind != ObjectKindFitted) return;
    o.GroundOffsets.clear();
    const float g0 = GetGroundHeight(o.Position.x, o.Position.z);
    if (g0 <= NoGroundHeight) return;  // over a hole or off the map: not fitted
    const MatrixType turn = ObjectTurn(o);
    const float scale = o.Scale;
    // One block of the final size: grown a vertex at a time, each of a full-size map's
    // fitted objects would take and copy a row of ever larger blocks.
    size_t vertices = 0;
    for (const int32_t model : t->Models)
        if (ModelRow(model))
            for (int32_t part = 1; part < Mesh.GetPartCount(model); ++part)
                vertices += size_t(std::max(Mesh.GetPartVertexCount(model, part), 0));
    o.GroundOffsets.reserve(vertices);
    for (const int32_t model : t->Models) {
        if (!ModelRow(model)) continue;
        for (int32_t part = 1; part < Mesh.GetPartCount(model); ++part) {
            const int32_t n = Mesh.GetPartVertexCount(model, part);
            for (int32_t i = 0; i < n; ++i) {
                const Vector3Type v = Mesh.GetVertexPosition(model, part, i);
                const Vector3Type w = VectorTransformCoord(VectorScale(v, scale), turn);
                const float g = GetGroundHeight(w.x + o.Position.x, w.z + o.Position.z);
                float y = v.y;  // over a hole or off the map the vertex keeps its height
                if (g > NoGroundHeight) {
                    y = g + w.y - g0;
                    // The model is drawn scaled: a world height is a model height times the scale.
                    if (scale > 0) y /= scale;
                }
                o.GroundOffsets.push_back(Vector3(v.x, y, v.z));
            }
        }
    }
}

}  // namespace

void FitObjectsToGround() {
    ++FitGeneration;
    for (int32_t object = 0; object < int32_t(MapObjectList.size()); ++object) FitOneObject(object);
}

void FitObjectToGround(int32_t object) {
    if (!MapObjectRow(object)) return;
    ++FitGeneration;  // a placement made from the old fit is not used again
    FitOneObject(object);
}

void SplitObjectHeight(int32_t object) {
    if (!MapObjectRow(object)) return;
    MapObjectItemType& o = MapObjectList[size_t(object)];
    const float g = GetGroundHeight(o.Position.x, o.Position.z);
    o.HeightOffset = o.Position.y - g;
    o.Position.y = g;
}

void ApplyGroundOffsets(int32_t object, int32_t model) {
    if (!ModelRow(model)) return;
    const MapObjectItemType* o = MapObjectRow(object) ? &MapObjectList[size_t(object)] : nullptr;
    const ObjectItemType* t = o ? ObjectTypeRow(o->DisplayType) : nullptr;
    // Where this model's share starts, and whether the list still matches the models.
    size_t start = 0, total = 0, own = 0;
    bool found = false;
    if (t && t->Kind == ObjectKindFitted)
        for (const int32_t m : t->Models) {
            if (!ModelRow(m)) continue;
            const size_t n = size_t(ModelVertexCount(m));
            if (m == model && !found) start = total, own = n, found = true;
            total += n;
        }
    if (!found || o->GroundOffsets.empty() || o->GroundOffsets.size() != total) {
        Mesh.UsePlacedPositions(model, /*key=*/-1, nullptr, 0);  // the model's own vertices
        return;
    }
    // The key names this object's fit: another object, or a new fit, is another placement.
    const int64_t key = (int64_t(FitGeneration) << 32) | int64_t(uint32_t(object));
    Mesh.UsePlacedPositions(model, key, o->GroundOffsets.data() + start, own);
}
