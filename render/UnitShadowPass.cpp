#include "render/UnitShadowPass.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDevice.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitVisibility.h"
#include "world/UnitDayTime.h"
#include "world/UnitObjectPlace.h"

bool ShadowVolumeSecondBuffer = false;
bool ShadowVolumeRelease = false;

void ResetShadowPass() { ShadowVolumeSecondBuffer = ShadowVolumeRelease = false; }

namespace {

constexpr float VolumeLength = 64.0f;
constexpr float LightLowestSlope = -0.25f;  // the light always comes at least this steeply from above
constexpr float LightTurn = 0.017453292f;   // one degree about the vertical

bool ValidObject(int32_t object) { return object >= 0 && object < int32_t(MapObjectList.size()); }

const ObjectItemType* DisplayTypeOf(const MapObjectItemType& o) {
    if (o.DisplayType < 0 || o.DisplayType >= int32_t(GroundObjectList.size())) return nullptr;
    return &GroundObjectList[size_t(o.DisplayType)];
}

// Places and turns the display type's nearest model where the standing object is, facing
// `viewer` for facing modes 1 and 2. Returns the model row, -1 when there is none.
int32_t PlaceStandingModel(int32_t object, const Vector3Type& viewer) {
    ObjectPlacementType facingViewer;
    facingViewer.Viewer = viewer;
    return PlaceObjectAtLevel(object, MapObjectList[size_t(object)].DisplayType, /*level=*/0, facingViewer);
}

bool TwoVolumeKind(const ObjectItemType& t) { return t.CastShadow == 4 || t.CastShadow == 5; }

}  // namespace

Vector3Type ShadowLightDirection() {
    Vector3Type sun;
    GetSunPosition(sun);
    Vector3Type L = VectorNegate(sun);
    if (L.y > 0) {  // the sun is below the horizon: the moon lights
        Vector3Type moon;
        GetMoonPosition(moon);
        L = VectorNegate(moon);
    }
    L = VectorNormalize(L);
    if (L.y > LightLowestSlope) L.y = LightLowestSlope;
    L = VectorNormalize(L);
    return VectorNormalize(VectorRotateAxis(L, Vector3(0, 1, 0), LightTurn));
}

void UpdateObjectShadow(int32_t object) {
    if (!ValidObject(object)) return;
    MapObjectItemType& o = MapObjectList[size_t(object)];
    if (o.ShadowVolumeSize > 0) return;  // it has its volume already
    const ObjectItemType* t = DisplayTypeOf(o);
    if (t) {
        const Vector3Type eye = Camera.GetCameraPosition();
        const int32_t model = PlaceStandingModel(object, eye);
        if (model >= 0) {
            const Vector3Type L = ShadowLightDirection();
            const int32_t c = t->CastShadow;
            // The object keeps one volume's data: the last one built waits for its first draw
            // to be uploaded, a first one that the second overwrites goes up at once.
            const bool second = t->CastShadowForcible && TwoVolumeKind(*t);
            Mesh.ResetShadowVolumes();
            if (c >= 2 && c <= 5) {
                const int32_t kind = c == 4 ? 1 : c == 5 ? 2 : 0;
                Mesh.BuildShadowVolume(model, object,
                                       {.Light = L, .Kind = kind, .Length = VolumeLength, .Upload = second});
            }
            Mesh.ResetShadowVolumes();
            if (second)
                Mesh.BuildShadowVolume(model, object,
                                       {.Light = L, .Length = VolumeLength, .BufferIndex = 1, .Upload = false});
        }
    }
    ShadowVolumeList.push_back(object);
}

void ReleaseObjectVolumes(int32_t object) {
    if (!ValidObject(object)) return;
    for (int32_t& buffer : MapObjectList[size_t(object)].ShadowVolumeBuffers) {
        if (buffer) ReleaseMeshVertexBuffer(uint32_t(buffer));
        buffer = 0;
    }
}

void ReleaseAllObjectVolumes() {
    for (int32_t row = 0; row < int32_t(MapObjectList.size()); ++row) ReleaseObjectVolumes(row);
}

void RenewObjectShadow(int32_t object) {
    if (!ValidObject(object)) return;
    ReleaseObjectVolumes(object);
    MapObjectItemType& o = MapObjectList[size_t(object)];
    o.ShadowVolumeSize = 0;
    o.ShadowVolumeData.clear();
    std::erase(ShadowVolumeList, object);  // listed once, with its new volume
    UpdateObjectShadow(object);
}

void DrawShadowVolumes() {
    if (!ShadowVolumesOn || ShadowLevel <= 0 || Mesh.ShadowLevel <= 0 || (ShadowColor >> 24) == 0) return;
    if (ShadowVolumeRelease)
        for (int32_t object : PreviousShadowVolumeList)
            if (std::find(ShadowVolumeList.begin(), ShadowVolumeList.end(), object) == ShadowVolumeList.end())
                ReleaseObjectVolumes(object);
    for (int32_t object : ShadowVolumeList) {
        if (!ValidObject(object)) continue;
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        const ObjectItemType* t = DisplayTypeOf(o);
        if (!t) continue;
        const int32_t model = PlaceStandingModel(object, FrameContext.Eye);
        if (model < 0) continue;
        const bool second = ShadowVolumeSecondBuffer && t->CastShadowForcible && TwoVolumeKind(*t);
        Mesh.DrawShadowVolume(model, 1, second ? 1 : 0, object);
    }
}

void DrawStencilShade() {
    Mesh.DrawShadowShade();
    // The shade answers this frame's volumes only: without new volumes it is not drawn again.
    Mesh.ShadowVolumeCount = 0;
}
