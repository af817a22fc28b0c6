// Mouse picking. The menu pick chooses its cells by the horizontal corridor around the
// pick line, so a camera far above the ground still finds the menu objects under it.
#include "world/UnitPicking.h"

#include <cmath>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "world/UnitGrid.h"
#include "world/UnitShots.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldTests_local.h"

namespace {

constexpr int32_t StrategyEvents[3] = {22, 23, 24};  // EVENT_STRATEGYOVER, ..CLICK, ..DBLCLICK

Vector3Type CameraPosition() {
    Vector3Type eye;
    Camera.GetCameraPosition(eye.x, eye.y, eye.z);
    return eye;
}

bool HasStrategyHandler(const ObjectItemType& t) {
    for (const int32_t event : StrategyEvents)
        if (t.EventLine[size_t(event)] >= 0) return true;
    return false;
}

}  // namespace

Vector3Type PickRayDirection() {
    const Vector3Type e = CameraPosition();
    Vector3Type d, up;
    Camera.GetCameraDirection(d.x, d.y, d.z, up.x, up.y, up.z);
    Vector3Type w;
    Camera.ScreenToWorld(w.x, w.y, float(MouseX), float(MouseY), w.z);
    return VectorNormalize(
        VectorSubtract(d, VectorScale(VectorSubtract(d, VectorSubtract(w, e)), ProjectionScaleX)));
}

int32_t PickMenuObject() {
    const Vector3Type e = CameraPosition();
    const Vector3Type v = PickRayDirection();
    const Vector3Type flat =
        VectorLength(Vector3(v.x, 0, v.z)) > 0 ? VectorNormalize(Vector3(v.x, 0, v.z)) : Vector3(0, 0, 0);
    const CellSquareType square = CellSquare(GetCellX(e.x, e.z), GetCellY(e.x, e.z), MenuPickRadius);
    int32_t result = -1;
    float best = -1;
    for (int32_t r = square.FirstRow; r <= square.LastRow; ++r)
        for (int32_t c = square.FirstColumn; c <= square.LastColumn; ++c) {
            const float cx = float(-(MapWidth / 2) * CellSizeX + c * CellSizeX) + CellSizeX / 2.0f;
            const float cz = float((MapHeight / 2) * CellSizeZ - r * CellSizeZ) - CellSizeZ / 2.0f;
            const Vector3Type offset = Vector3(cx - e.x, 0, cz - e.z);
            const float h = VectorLength(offset);
            if (VectorLength(VectorSubtract(VectorScale(flat, h), offset)) > float(ShotCorridor * CellSizeX))
                continue;
            for (const int32_t object : MapObjectCells[r * MapWidth + c]) {
                if (object < 0 || object >= int32_t(MapObjectList.size())) continue;
                const MapObjectItemType& o = MapObjectList[size_t(object)];
                const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
                if (o.MenuObject != 1 || !t || !t->VisibleSwitch || !t->SolidFlag || !IsSolidKind(t->Kind))
                    continue;
                const int32_t typeRow = o.ObjectType;
                if (!TestableObject(object, typeRow)) continue;
                Vector3Type centre;
                const float radius = ObjectTestRadius(object, typeRow, centre);
                if (HorizontalDistance(centre, e) - radius > ViewDistance) continue;
                const int32_t level = CameraLevelOfDetail(*t, centre);
                if (level < 0) continue;
                const int32_t model = PlaceLevelModel(object, typeRow, level);
                RayHitType hit;
                if (model < 0 || !NearestModelHit(model, *t, PickClipSlot, /*allParts=*/false, e, v, hit))
                    continue;
                const float a = VectorLength(VectorSubtract(Vector3(hit.X, hit.Y, hit.Z), e));
                if (best < 0 || a < best) {
                    best = a;
                    result = object;
                }
            }
        }
    return result;
}

int32_t PickStrategyObject() {
    const Vector3Type e = CameraPosition();
    const Vector3Type v = PickRayDirection();
    const CellSquareType square = CellSquare(GetCellX(e.x, e.z), GetCellY(e.x, e.z), StrategyPickRadius);
    int32_t result = -1;
    float best = -1;
    for (int32_t r = square.FirstRow; r <= square.LastRow; ++r)
        for (int32_t c = square.FirstColumn; c <= square.LastColumn; ++c)
            for (const int32_t object : MapObjectCells[r * MapWidth + c]) {
                if (object < 0 || object >= int32_t(MapObjectList.size())) continue;
                const MapObjectItemType& o = MapObjectList[size_t(object)];
                const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
                if (!t || !t->VisibleSwitch || !t->StrategyMode || !HasStrategyHandler(*t)) continue;
                const int32_t displayRow = o.DisplayType;
                if (!TestableObject(object, displayRow)) continue;
                Vector3Type centre;
                const float radius = ObjectTestRadius(object, displayRow, centre);
                if (HorizontalDistance(centre, e) - radius > ViewDistance) continue;
                const Vector3Type p = VectorAdd(e, VectorScale(v, VectorLength(VectorSubtract(centre, e))));
                if (VectorLength(VectorSubtract(p, centre)) > radius) continue;
                if (!PoseObjectForTest(object, displayRow)) continue;
                const ObjectItemType& display = GroundObjectList[size_t(displayRow)];
                RayHitType hit;
                if (!NearestModelHit(display.Models[0], display, /*clipSlot=*/-1, /*allParts=*/true, e, v,
                                     hit))
                    continue;
                const float a = VectorLength(VectorSubtract(Vector3(hit.X, hit.Y, hit.Z), e));
                if (best < 0 || a < best) {
                    best = a;
                    result = object;
                }
            }
    return result;
}
