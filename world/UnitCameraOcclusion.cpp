// Camera occlusion. The model of an object type is shared by all its objects, so each
// candidate is placed afresh (PlaceObjectForTest) before its sphere test and its ray.
// Rays are one-sided, as every pick is: a face is hit only from its front.
#include "world/UnitCameraOcclusion.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "graphics/UnitMesh.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

// A solid object the camera tests: visible, its type switched on and solid, its shown kind
// one that takes part in world tests, and not part of the 3D menu scene (which is placed
// relative to the camera, not in the world). The vehicle that carries the player is one
// like any other: a seat that should not stop the camera is a part its model does not let
// be picked.
bool CameraCandidate(int32_t object) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return false;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
    const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
    if (!o.Visible || o.MenuObject != 0 || !type || !display) return false;
    if (!type->VisibleSwitch || !type->SolidFlag) return false;
    return IsSolidKind(display->Kind);
}

// Calls f(object) for each candidate listed within COLLISIONDIST cells of the point's cell.
template <typename F> void ForEachCandidate(const Vector3Type& at, F f) {
    const int32_t column = GetCellX(at.x, at.z), row = GetCellY(at.x, at.z);
    const int32_t reach = SystemSettings.COLLISIONDIST;  // a negative one walks no cell
    const int32_t c0 = std::max(column - reach, 0), c1 = std::min(column + reach, MapWidth - 1);
    const int32_t r0 = std::max(row - reach, 0), r1 = std::min(row + reach, MapHeight - 1);
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            for (const int32_t object : MapObjectCells[r * MapWidth + c])
                if (CameraCandidate(object)) f(object);
}

// Distance of point p from the segment a..b.
float SegmentDistance(const Vector3Type& p, const Vector3Type& a, const Vector3Type& b) {
    const Vector3Type ab = VectorSubtract(b, a);
    const float length2 = VectorDot(ab, ab);
    float t = length2 > 0 ? VectorDot(VectorSubtract(p, a), ab) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return VectorLength(VectorSubtract(p, VectorAdd(a, VectorScale(ab, t))));
}

// The nearest hit of the ray from `from` along the unit direction `ray` against the object,
// -1 when its sphere misses the segment of that length or the ray hits nothing.
float NearestHit(int32_t object, const Vector3Type& from, const Vector3Type& ray, float length, int32_t part,
                 RayListType& hits) {
    const int32_t displayRow = MapObjectList[size_t(object)].DisplayType;
    if (!PlaceObjectForTest(object, displayRow)) return -1;
    Vector3Type centre;
    const float radius = ObjectTestRadius(object, displayRow, centre);
    if (SegmentDistance(centre, from, VectorAdd(from, VectorScale(ray, length))) > radius) return -1;
    const ObjectItemType& display = GroundObjectList[size_t(displayRow)];
    const int32_t model = display.Models[0];
    const int32_t clipPart =
        part >= 0 && part < int32_t(display.ClipParts.size()) ? display.ClipParts[size_t(part)] : -1;
    if (clipPart >= 0)  // clip parts are hidden and unpickable by design: test them as they are
        Mesh.PickPart(model, clipPart, from, ray, {}, hits);
    else
        Mesh.PickMesh(model, from, ray, {.PickableOnly = true}, hits);
    return hits.empty() ? -1 : hits.front().Distance;
}

}  // namespace

Vector3Type ClipCameraToObjects(const Vector3Type& eye, const Vector3Type& offset,
                                const Vector3Type& followed, int32_t part) {
    const Vector3Type camera = VectorSubtract(eye, offset);
    if (!CameraCollisionEnabled) return camera;
    const Vector3Type toCamera = VectorSubtract(camera, followed);
    const float length = VectorLength(toCamera);
    if (!(length > 0) || !std::isfinite(length)) return camera;
    const Vector3Type ray = VectorScale(toCamera, 1 / length);
    Vector3Type result = camera;
    float best = length;
    RayListType hits;
    ForEachCandidate(followed, [&](int32_t object) {
        const float d = NearestHit(object, followed, ray, best, part, hits);
        if (d >= 0 && d < best) {
            best = d;
            result = VectorAdd(followed, VectorScale(ray, d));
        }
    });
    return result;
}

void FadeCameraOccluders(const Vector3Type& eye, const Vector3Type&, const Vector3Type& followed,
                         int32_t part) {
    if (!SystemSettings.CAMERAALPHA) return;
    const Vector3Type toCamera = VectorSubtract(eye, followed);
    const float length = VectorLength(toCamera);
    if (!(length > 0) || !std::isfinite(length)) return;
    const Vector3Type ray = VectorScale(toCamera, 1 / length);
    RayListType hits;
    ForEachCandidate(followed, [&](int32_t object) {
        const float d = NearestHit(object, followed, ray, length, part, hits);
        if (d >= 0 && d < length) MapObjectList[size_t(object)].FadeLevel = 255;
    });
}
