#include "world/UnitSolidObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "base/UnitObjectKinds.h"
#include "graphics/UnitCamera.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectPlace.h"
#include "world/UnitTerrain.h"

namespace {

// The two tests below, inline for the scans that make them for every listed object.
inline bool SolidRow(int32_t object) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return false;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
    return o.Visible && t && t->VisibleSwitch && t->SolidFlag && IsSolidKind(t->Kind);
}

inline bool TestableRow(int32_t object, int32_t typeRow) {
    const ObjectItemType* t = ObjectTypeRow(typeRow);
    if (!t || object < 0 || object >= int32_t(MapObjectList.size()) || t->Models.empty()) return false;
    return t->Models[0] >= 0 && t->Models[0] < int32_t(Mesh.ModelLibrary.size());
}

}  // namespace

bool IsSolidObject(int32_t object) { return SolidRow(object); }

bool TestableObject(int32_t object, int32_t typeRow) { return TestableRow(object, typeRow); }

CellSquareType CellSquare(int32_t column, int32_t row, int32_t radius) {
    CellSquareType s;
    s.FirstColumn = std::max(column - radius, 0);
    s.LastColumn = std::min(column + radius, MapWidth - 1);
    s.FirstRow = std::max(row - radius, 0);
    s.LastRow = std::min(row + radius, MapHeight - 1);
    return s;
}

void SquareCells(const CellSquareType& square, std::vector<int32_t>& cells) {
    const int32_t columns = std::max(square.LastColumn - square.FirstColumn + 1, 0),
                  rows = std::max(square.LastRow - square.FirstRow + 1, 0);
    cells.resize(size_t(columns) * size_t(rows));  // written in place: every mover asks for 121
    int32_t* at = cells.data();
    for (int32_t r = square.FirstRow; r <= square.LastRow; ++r)
        for (int32_t c = square.FirstColumn; c <= square.LastColumn; ++c) *at++ = r * MapWidth + c;
}

void CorridorCells(const CellSquareType& square, const Vector3Type& origin, const Vector3Type& direction,
                   float width, std::vector<int32_t>& cells) {
    cells.clear();
    const Vector3Type flat = VectorLength(Vector3(direction.x, 0, direction.z)) > 0
                                 ? VectorNormalize(Vector3(direction.x, 0, direction.z))
                                 : Vector3(0, 0, 0);
    for (int32_t c = square.FirstColumn; c <= square.LastColumn; ++c)
        for (int32_t r = square.FirstRow; r <= square.LastRow; ++r) {
            const float cx = float(-(MapWidth / 2) * CellSizeX + c * CellSizeX) + CellSizeX / 2.0f;
            const float cz = float((MapHeight / 2) * CellSizeZ - r * CellSizeZ) - CellSizeZ / 2.0f;
            const Vector3Type offset = Vector3(cx - origin.x, 0, cz - origin.z);
            const float h = VectorLength(offset);
            if (VectorLength(VectorSubtract(VectorScale(flat, h), offset)) <= width)
                cells.push_back(r * MapWidth + c);
        }
}

float HorizontalDistance(const Vector3Type& a, const Vector3Type& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

int32_t CameraLevelOfDetail(const ObjectItemType& type, const Vector3Type& point) {
    const Vector3Type eye = Camera.GetCameraPosition();
    const int32_t level = ObjectLevel(type, HorizontalDistance(eye, point));
    if (level < 0) return -1;
    const int32_t model = size_t(level) < type.Models.size() ? type.Models[size_t(level)] : -1;
    return model >= 0 && model < int32_t(Mesh.ModelLibrary.size()) ? level : -1;
}

bool NearestModelHit(int32_t model, const ObjectItemType& type, int32_t clipSlot, bool allParts,
                     const Vector3Type& origin, const Vector3Type& direction, RayHitType& hit) {
    static RayListType hits;  // reused: the tests run on the game's one thread
    const int32_t clipPart =
        clipSlot >= 0 && clipSlot < int32_t(type.ClipParts.size()) ? type.ClipParts[size_t(clipSlot)] : -1;
    if (clipPart >= 1 && clipPart < Mesh.GetPartCount(model))
        Mesh.PickPart(model, clipPart, origin, direction, {}, hits);
    else
        Mesh.PickMesh(model, origin, direction, {.PickableOnly = !allParts}, hits);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

namespace {

// The object's model placed and posed for the ray: the level the camera's distance to the
// test centre chooses, or the nearest model. -1 when it has none.
int32_t PlaceForRay(int32_t object, int32_t typeRow, const Vector3Type& centre, bool cameraLevel) {
    if (!cameraLevel)
        return PoseObjectForTest(object, typeRow) ? GroundObjectList[size_t(typeRow)].Models[0] : -1;
    const int32_t level = CameraLevelOfDetail(GroundObjectList[size_t(typeRow)], centre);
    return level < 0 ? -1 : PlaceLevelModel(object, typeRow, level);
}

}  // namespace

namespace {

// The nearest hit among the listed objects, in list order; solidOnly when they were gathered
// from the cells' solid choices, whose rows are then only checked for being solid now.
SolidHitType NearestListedHit(std::span<const int32_t> listed, bool solidOnly, const SolidRayType& ray) {
    // Most listed objects stand far beyond the reach: settled from the squares with a margin
    // far above the roundings, before the root (for a reach that is not negative).
    const bool squaresSettle = ray.Reach >= 0;
    SolidHitType nearest;
    // The last type's share of the radius: a scan's objects are mostly of a few types.
    int32_t shareType = -1;
    float share = 0;
    for (const int32_t object : listed) {
        if (solidOnly ? !SolidRow(object) : object < 0 || object >= int32_t(MapObjectList.size()) || !ray.Takes(object))
            continue;
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        const int32_t typeRow = o.ObjectType;
        if (!TestableRow(object, typeRow)) continue;
        const ObjectItemType& type = GroundObjectList[size_t(typeRow)];
        if (typeRow != shareType) {
            share = TypeTestRadiusShare(typeRow, type);
            shareType = typeRow;
        }
        Vector3Type centre;
        const float radius = TestRadiusWithShare(o, type, share, centre);
        if (squaresSettle && radius >= 0) {
            const float dx = centre.x - ray.Origin.x, dz = centre.z - ray.Origin.z;
            const double square = double(dx * dx + dz * dz);
            const double bound = (double(ray.Reach) + radius) * 1.001 + 1e-3;
            if (square > bound * bound && square <= std::numeric_limits<float>::max()) continue;
        }
        if (HorizontalDistance(centre, ray.Origin) - radius > ray.Reach) continue;
        const int32_t model = PlaceForRay(object, typeRow, centre, ray.CameraLevel);
        RayHitType hit;
        if (model < 0 || !NearestModelHit(model, GroundObjectList[size_t(typeRow)], ray.ClipSlot,
                                          ray.AllParts, ray.Origin, ray.Direction, hit))
            continue;
        const Vector3Type point = Vector3(hit.X, hit.Y, hit.Z);
        const float distance = VectorLength(VectorSubtract(point, ray.Origin));
        if (distance < ray.MinDistance) continue;
        if (nearest.Object < 0 || distance < nearest.Distance) nearest = {object, distance, point};
    }
    return nearest;
}

// The nearest hit among the objects that cells list, the cells given as a list of cell
// numbers or as a square: each type's share of the radius is read once a scan, and the usual
// question (which objects are solid) reads only the cells' possible solids.
template <typename Cells>
SolidHitType NearestHitInCells(const Cells& cells, const SolidRayType& ray) {
    const TestRadiusScope keptRadii;
    GatheredRowsType gathered;
    std::vector<int32_t>& listed = gathered.Rows();
    const bool solidOnly = ray.Takes == IsSolidObject;
    if constexpr (std::is_same_v<Cells, CellSquareType>) {
        if (solidOnly)
            SolidObjectsInSquare(cells, listed);
        else
            ObjectsInSquare(cells, listed);
    } else {
        if (solidOnly)
            SolidObjectsInCells(cells, listed);
        else
            ObjectsInCells(cells, listed);
    }
    return NearestListedHit(listed, solidOnly, ray);
}

}  // namespace

SolidHitType NearestSolidHit(std::span<const int32_t> cells, const SolidRayType& ray) {
    return NearestHitInCells(cells, ray);
}

SolidHitType NearestSolidHit(const CellSquareType& square, const SolidRayType& ray) {
    return NearestHitInCells(square, ray);
}
