// Internals shared by the world tests of placed models.
#include <algorithm>
#include <cmath>

#include "graphics/UnitCamera.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldTests_local.h"

namespace {
constexpr uint8_t KindRootAtHeightOffset = 1, KindWaterGlint = 6;
}

const ObjectItemType* ObjectTypeRow(int32_t typeRow) {
    return typeRow >= 0 && typeRow < int32_t(GroundObjectList.size()) ? &GroundObjectList[size_t(typeRow)]
                                                                      : nullptr;
}

bool IsSolidKind(uint8_t kind) { return kind != 1 && kind != 3 && kind != 4 && kind != 6 && kind != 7; }

bool IsSolidObject(int32_t object) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return false;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
    return o.Visible && t && t->VisibleSwitch && t->SolidFlag && IsSolidKind(t->Kind);
}

// Takes the type row separately instead of reading the object's own ObjectType. Only level 0 is
// checked here; the model of a higher level can still be missing, which PlaceLevelModel checks for
// itself.
bool TestableObject(int32_t object, int32_t typeRow) {
    const ObjectItemType* t = ObjectTypeRow(typeRow);
    if (!t || object < 0 || object >= int32_t(MapObjectList.size()) || t->Models.empty()) return false;
    return t->Models[0] >= 0 && t->Models[0] < int32_t(Mesh.ModelLibrary.size());
}

// Column 2 with radius 3 gives columns 0 to 5. Column -5 with radius 2 gives first 0 and last -3,
// so a loop from first to last runs zero times. A negative radius counts as 0.
CellSquareType CellSquare(int32_t column, int32_t row, int32_t radius) {
    radius = std::max(radius, 0);
    CellSquareType s;
    s.FirstColumn = std::max(column - radius, 0);
    s.LastColumn = std::min(column + radius, MapWidth - 1);
    s.FirstRow = std::max(row - radius, 0);
    s.LastRow = std::min(row + radius, MapHeight - 1);
    return s;
}

float HorizontalDistance(const Vector3Type& a, const Vector3Type& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// With distances 50 and 100, a camera 70 away gets level 1. The first distance that reaches far
// enough decides, so the list must ascend; if that level has no model the result is -1 and no
// further level is tried.
int32_t CameraLevelOfDetail(const ObjectItemType& type, const Vector3Type& point) {
    Vector3Type eye;
    Camera.GetCameraPosition(eye.x, eye.y, eye.z);
    const float d = HorizontalDistance(eye, point);
    for (size_t i = 0; i < type.LodDistances.size(); ++i)
        if (type.LodDistances[i] >= d) {
            const int32_t model = i < type.Models.size() ? type.Models[i] : -1;
            return model >= 0 && model < int32_t(Mesh.ModelLibrary.size()) ? int32_t(i) : -1;
        }
    return -1;
}

// The model row belongs to the library and not to the object, so placing another object with the
// same model overwrites this pose. Test the model before placing the next one.
int32_t PlaceLevelModel(int32_t object, int32_t typeRow, int32_t level) {
    const ObjectItemType* t = ObjectTypeRow(typeRow);
    if (!t || object < 0 || object >= int32_t(MapObjectList.size()) || level < 0 ||
        level >= int32_t(t->Models.size()))
        return -1;
    const int32_t model = t->Models[size_t(level)];
    if (model < 0 || model >= int32_t(Mesh.ModelLibrary.size())) return -1;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    Mesh.ApplyAnimation(model, /*poseParts=*/true, o.AnimationTime, /*markMoved=*/false,
                        /*interpolateSamples=*/false, /*extractRootMotion=*/false, /*useSamples=*/false,
                        /*memoFrame=*/-1, /*rootTrackOnly=*/false);
    const Vector3Type p = Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
    // Kind 1 takes HeightOffset as the height itself and ignores Position.y, while kind 6 leaves
    // the root where the pose put it.
    if (t->Kind == KindRootAtHeightOffset)
        Mesh.SetPartPosition(model, 0, o.Position.x, o.HeightOffset, o.Position.z);
    else if (t->Kind != KindWaterGlint)
        Mesh.SetPartPosition(model, 0, p.x, p.y, p.z);
    // A level without an entry in FrontModes falls back to mfNone and so keeps the object's own
    // Direction and Up.
    const uint8_t front =
        level < int32_t(t->FrontModes.size()) ? t->FrontModes[size_t(level)] : uint8_t(mfNone);
    if (front == mfFull || front == mfHorizontal) {
        Vector3Type eye;
        Camera.GetCameraPosition(eye.x, eye.y, eye.z);
        // The direction runs from the eye to the object, so the model's front points away from the
        // camera. Dropping y turns it about the vertical only.
        Vector3Type direction = VectorSubtract(p, eye);
        if (front == mfHorizontal) direction.y = 0;
        Mesh.SetPartOrientation(model, 0, VectorNormalize(direction), Vector3(0, 1, 0));
    } else {
        Mesh.SetPartOrientation(model, 0, o.Direction, o.Up);
    }
    Mesh.ScaleMesh(model, -1, o.Scale, o.Scale, o.Scale, /*mode=*/0, /*writeSwap=*/false);
    ApplyGroundOffsets(object, model);
    return model;
}

bool NearestModelHit(int32_t model, const ObjectItemType& type, int32_t clipSlot, bool allParts,
                     const Vector3Type& origin, const Vector3Type& direction, RayHitType& hit) {
    static RayListType hits;  // reused: the tests run on the game's one thread
    // Clip part 0 counts as no clip part, just like a slot the type doesn't list, and the whole
    // model is tested instead.
    const int32_t clipPart =
        clipSlot >= 0 && clipSlot < int32_t(type.ClipParts.size()) ? type.ClipParts[size_t(clipSlot)] : -1;
    if (clipPart >= 1 && clipPart < Mesh.GetPartCount(model))
        Mesh.PickPart(model, clipPart, origin.x, origin.y, origin.z, direction.x, direction.y, direction.z,
                      /*visibleOnly=*/false, /*pickableOnly=*/false, /*boundsTest=*/false, hits);
    else
        Mesh.PickMesh(model, /*visibleOnly=*/false, origin.x, origin.y, origin.z, direction.x, direction.y,
                      direction.z, /*pickableOnly=*/!allParts, /*boundsTest=*/false, hits);
    if (hits.empty()) return false;
    // Taking the front entry relies on the pick calls listing the nearest hit first. On a miss the
    // caller's hit stays untouched.
    hit = hits.front();
    return true;
}
