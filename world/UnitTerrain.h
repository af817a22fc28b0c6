// Terrain and surface heights: the ground height at a point (two triangles per cell over
// the corner heights), the walkable surfaces of placed objects under a point (a vertical ray
// against their models), and the fitting of ground-hugging objects (kind 5) to the terrain.
//
// It also places a map object's model where the object stands and bounds it, for every
// world test: the model of a type is shared by all its objects, so each test places it
// afresh (pose, scale, and for a fitted object its own fitted vertices) before using it.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"
#include "graphics/UnitMesh.h"

constexpr float NoGroundHeight = -1000.0f;  // outside the map or over a hole

// The terrain height at (x, z); NoGroundHeight off the map or over a hole. A point less
// than one cell left of or above the map gets the extrapolated plane of the edge cell.
float GetGroundHeight(float x, float z);

// Places the nearest model (Models[0]) of the object type typeRow where map object
// `object` stands: root pose and facing, part 1 at rest, the object's uniform scale, and
// for a fitted object (kind 5) its own fitted vertices. False when either row or the
// model is missing.
bool PlaceObjectForTest(int32_t object, int32_t typeRow);
// PlaceObjectForTest, then the model posed at the object's animation time and placed again.
bool PoseObjectForTest(int32_t object, int32_t typeRow);
// The model of level `level` posed at the object's animation time and placed where it
// stands (facing the camera); the model row, -1 when the object, type or model is missing.
int32_t PlaceLevelModel(int32_t object, int32_t typeRow, int32_t level);
// The type's share of its objects' test radius (kept while a TestRadiusScope lives).
float TypeTestRadiusShare(int32_t typeRow, const ObjectItemType& t);
// ObjectTestRadius of an object and its type row both there, with the type's share given.
inline float TestRadiusWithShare(const MapObjectItemType& o, const ObjectItemType& t, float share,
                                 Vector3Type& centre) {
    centre = Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
    if (t.DistanceMode == 1) {
        const float w = float(CellSizeX), d = float(CellSizeZ);
        centre.x = -w * float(MapWidth / 2 - o.CellX) + w / 2;
        centre.z = d * float(MapHeight / 2 - o.CellY) - d / 2;
    }
    return share * 1.5f * o.Scale + 1;
}
// The test radius of the model PlaceObjectForTest placed, and its centre in `centre`
// (distance mode 0: about the object's position; 1: about its cell's centre). A point is
// near the object when its horizontal distance from the centre is at most the radius.
// Inline: the scans ask it of every object their cells list.
inline float ObjectTestRadius(int32_t object, int32_t typeRow, Vector3Type& centre) {
    const ObjectItemType* t = ObjectTypeRow(typeRow);
    const MapObjectItemType* o = MapObjectRow(object);
    if (!o || !t) {
        centre = Vector3(0, 0, 0);
        return 0;
    }
    return TestRadiusWithShare(*o, *t, TypeTestRadiusShare(typeRow, *t), centre);
}
// While one lives, each type's share of the test radius (from its nearest model's bounds) is
// worked out once and kept: a test that walks many objects opens one, as nothing it does
// changes a model's bounds. Scopes nest; the outermost one's end forgets what was kept.
class TestRadiusScope {
  public:
    TestRadiusScope();
    ~TestRadiusScope();
    TestRadiusScope(const TestRadiusScope&) = delete;
    TestRadiusScope& operator=(const TestRadiusScope&) = delete;
};

// The hit record that stands for no hit: model -1, part -1, (0, height, 0), triangle -1.
RayHitType NoSurfaceHit(float height);

// Where a surface search looks down. Plain fields only: the walkers' updates build one a step.
struct SurfaceProbeType {
    float X = 0, Z = 0;         // the point under which the surface is sought
    float Y = 0;                // the reference height ...
    float Above = 0;            // ... and how far above it a surface still counts as underfoot
    int32_t ClipSlot = -1;      // >= 0: the type's clip part of that slot, when it has one
    bool PickableOnly = false;  // only pickable parts are tested
    int32_t ExcludeIndex = -1;  // a MapObjectList row passed over (a vehicle's own); -1 none
};
// What a surface search hit: the surface underfoot and the lowest one overhead.
struct SurfaceHitsType {
    int32_t Object = -1;       // MapObjectList row of the surface, -1 none
    RayHitType Hit;            // its hit
    int32_t AboveObject = -1;  // the lowest surface between Y and Y + Above, -1 none
    RayHitType AboveHit;       // its hit (height 1000 when none)
};
// The walkable surface under the probe among the objects within COLLISIONDIST cells: the
// highest hit below Y + Above, or when there is none the highest hit at all; NoGroundHeight
// when nothing is hit. `found` names both surfaces.
float GetObjectSurfaceHeight(const SurfaceProbeType& probe, SurfaceHitsType& found);
// The same for the one map object `index`, with no skipping rule (ExcludeIndex is not read);
// NoGroundHeight when the probe's point lies outside its test radius or nothing is hit.
float GetMapObjectSurfaceHeight(int32_t index, const SurfaceProbeType& probe);

// Fits every map object of kind 5 to the ground under it: fills the object's GroundOffsets
// with its models' vertices bent to the terrain, from the models' loaded vertices (so a
// second fit gives the same result). An object over a hole or off the map is not fitted.
void FitObjectsToGround();
// The same for the one map object `object`, after it moved or turned: only its own fit
// changes; one over a hole keeps none, an object of another kind is left as it is.
void FitObjectToGround(int32_t object);
// The ground split of a placed object: its position's height becomes the ground height under
// it (NoGroundHeight off the map) and its HeightOffset the rest, so it stands as high as
// before.
void SplitObjectHeight(int32_t object);
// Every placement of an object's model ends here: a fitted kind-5 object's own vertices
// become the placement's positions of `model` (one of its display type's models); any other
// object, or one not fitted, is drawn and tested with the model's own vertices.
void ApplyGroundOffsets(int32_t object, int32_t model);
