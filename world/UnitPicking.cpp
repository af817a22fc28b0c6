// Mouse picking. The menu pick chooses its cells by the horizontal corridor around the
// pick line, so a camera far above the ground still finds the menu objects under it.
#include "world/UnitPicking.h"

#include <cmath>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "world/UnitGrid.h"
#include "world/UnitShots.h"
#include "world/UnitSolidObjects.h"
#include "world/UnitTerrain.h"

namespace {

constexpr int32_t StrategyEvents[3] = {22, 23, 24};  // EVENT_STRATEGYOVER, ..CLICK, ..DBLCLICK

Vector3Type CameraPosition() {
    const Vector3Type eye = Camera.GetCameraPosition();
    return eye;
}

// A menu object of a solid type; its Visible flag is not asked (the menu scene sets it apart).
bool IsMenuPickObject(int32_t object) {
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
    return o.MenuObject == 1 && t && t->VisibleSwitch && t->SolidFlag && IsSolidKind(t->Kind);
}

bool HasStrategyHandler(const ObjectItemType& t) {
    // One handler among the three events is enough; a negative line means the type has none for
    // that event.
    for (const int32_t event : StrategyEvents)
        if (t.EventLine[size_t(event)] >= 0) return true;
    return false;
}

}  // namespace

Vector3Type PickRayDirection() {
    const Vector3Type e = CameraPosition();
    Vector3Type d, up;
    Camera.GetCameraDirection(d, up);
    Vector3Type w;
    Camera.ScreenToWorld(w.x, w.y, float(MouseX), float(MouseY), w.z);
    // The cursor point's deviation from the view direction is scaled by ProjectionScaleX. With d
    // (0, 0, 1), w - e (0.2, 0, 1) and scale 1.5, the result before normalising is (0.3, 0, 1); a
    // cursor point straight along d gives d itself.
    return VectorNormalize(
        VectorSubtract(d, VectorScale(VectorSubtract(d, VectorSubtract(w, e)), ProjectionScaleX)));
}

int32_t PickMenuObject() {
    const Vector3Type e = CameraPosition();
    const Vector3Type v = PickRayDirection();
    static std::vector<int32_t> cells;  // the game's one thread
    CorridorCells(CellSquare(GetCellX(e.x, e.z), GetCellY(e.x, e.z), MenuPickRadius), e, v,
                  float(ShotCorridor * CellSizeX), cells);
    SolidRayType ray;
    ray.Origin = e, ray.Direction = v, ray.Reach = ViewDistance, ray.ClipSlot = PickClipSlot;
    // TraceShot leaves Takes unset; here it narrows the search to menu objects.
    ray.Takes = IsMenuPickObject;
    return NearestSolidHit(cells, ray).Object;
}

// Walks the whole square of cells, not a corridor, and puts the cheap flag and sphere tests before
// posing and testing the model.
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
                // The object's own type decides whether it can be picked, but the display type
                // supplies the shape that is tested.
                const int32_t displayRow = o.DisplayType;
                if (!TestableObject(object, displayRow)) continue;
                Vector3Type centre;
                const float radius = ObjectTestRadius(object, displayRow, centre);
                if (HorizontalDistance(centre, e) - radius > ViewDistance) continue;
                // Goes as far along the ray as the centre is from the eye and measures the gap
                // there. With the eye at the origin, v (0, 0, 1) and centre (3, 0, 4), p is (0, 0,
                // 5) and the gap about 3.2: radius 4 goes on, radius 2 is dropped.
                const Vector3Type p = VectorAdd(e, VectorScale(v, VectorLength(VectorSubtract(centre, e))));
                if (VectorLength(VectorSubtract(p, centre)) > radius) continue;
                // The pose must directly precede the ray test, since the next object may use the
                // same model and overwrite it.
                if (!PoseObjectForTest(object, displayRow)) continue;
                const ObjectItemType& display = GroundObjectList[size_t(displayRow)];
                RayHitType hit;
                if (!NearestModelHit(display.Models[0], display, /*clipSlot=*/-1, /*allParts=*/true, e, v,
                                     hit))
                    continue;
                const float a = VectorLength(VectorSubtract(Vector3(hit.X, hit.Y, hit.Z), e));
                // Distance is taken to the point hit, not the centre, so a large object's near
                // face can win. A negative best means no hit yet, and on a tie the first object
                // found stays.
                if (best < 0 || a < best) {
                    best = a;
                    result = object;
                }
            }
    return result;
}
