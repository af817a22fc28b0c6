/*
 * Chooses a level of detail by horizontal distance and poses that level's model at a map object.
 * ObjectLevelDistance measures, ObjectLevel turns the distance into an index into the type's
 * Models, and PlaceObjectAtLevel takes that index and writes the pose into the model held by Mesh.
 */
#include "world/UnitObjectPlace.h"

#include <cmath>

#include "base/UnitObjectKinds.h"
#include "graphics/UnitMesh.h"
#include "world/UnitTerrain.h"

int32_t ObjectLevel(const ObjectItemType& type, float distance, float ratio) {
    // The first match wins, so the distances must ascend. With {20, 50} and ratio 2, distance 70
    // fails 40 and passes 100, giving level 1; distance 120 gives -1.
    for (size_t i = 0; i < type.LodDistances.size(); ++i)
        if (type.LodDistances[i] * ratio >= distance) return int32_t(i);
    return -1;
}

float ObjectLevelDistance(const MapObjectItemType& object, const ObjectItemType& type,
                          const Vector3Type& eye) {
    if (type.DistanceMode == 1) {
        const float sx = float(CellSizeX), sz = float(CellSizeZ);
        // The map's middle is the origin, and z falls as CellY grows. With 100 columns of width
        // 10, CellX 50 gives -500 + 500 + 5 = 5.
        const float cx = -float(MapWidth / 2) * sx + float(object.CellX) * sx + sx / 2;
        const float cz = float(MapHeight / 2) * sz - float(object.CellY) * sz - sz / 2;
        return std::hypot(cx - eye.x, cz - eye.z);
    }
    return std::hypot(object.Position.x - eye.x, object.Position.z - eye.z);
}

void TurnModelRoot(int32_t model, uint8_t frontMode, Vector3Type toward, const Vector3Type& direction,
                   const Vector3Type& up) {
    if (frontMode == mfFull || frontMode == mfHorizontal) {
        if (frontMode == mfHorizontal) toward.y = 0;
        Mesh.SetPartOrientation(model, 0, VectorNormalize(toward), Vector3(0, 1, 0));
    } else {
        Mesh.SetPartOrientation(model, 0, direction, up);
    }
}

int32_t PlaceObjectAtLevel(int32_t object, int32_t typeRow, int32_t level, const ObjectPlacementType& how) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return -1;
    if (typeRow < 0 || typeRow >= int32_t(GroundObjectList.size())) return -1;
    const ObjectItemType& t = GroundObjectList[size_t(typeRow)];
    // The -1 ObjectLevel returns for an object too far away ends here, before the shared model is
    // touched.
    if (level < 0 || level >= int32_t(t.Models.size())) return -1;
    const int32_t model = t.Models[size_t(level)];
    if (model < 0 || model >= int32_t(Mesh.ModelLibrary.size())) return -1;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    // Posing comes first so that the root and part 1 settings below have the last word.
    if (how.Pose) Mesh.ApplyAnimation(model, o.AnimationTime, TracksOnlyPose);

    const Vector3Type root = Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
    if (how.KindRoots && t.Kind == ObjectKindRootAtHeight)
        Mesh.SetPartPosition(model, 0, o.Position.x, o.HeightOffset, o.Position.z);
    else if (!(how.KindRoots && t.Kind == ObjectKindWaterGlint))
        Mesh.SetPartPosition(model, 0, root.x, root.y, root.z);
    const uint8_t front =
        level < int32_t(t.FrontModes.size()) ? t.FrontModes[size_t(level)] : uint8_t(mfNone);
    // Facing is reckoned from the raised root even for the kinds whose root was put elsewhere or
    // left alone.
    TurnModelRoot(model, front, how.Along ? *how.Along : VectorSubtract(root, how.Viewer), o.Direction, o.Up);
    if (how.RestPartOne) {
        Mesh.SetPartPosition(model, 1, 0, 0, 0);
        Mesh.SetPartOrientation(model, 1, Vector3(0, 0, 1), Vector3(0, 1, 0));
    }
    Mesh.ScaleMesh(model, Vector3(o.Scale, o.Scale, o.Scale));
    // Needed for each placement: the shared model may still hold vertices fitted to another
    // object.
    ApplyGroundOffsets(object, model);
    return model;
}

std::vector<Vector3Type> PartVertexPositions(int32_t model, int32_t part) {
    std::vector<Vector3Type> points;
    const int32_t count = Mesh.GetPartVertexCount(model, part);
    for (int32_t v = 0; v < count; ++v) points.push_back(Mesh.GetVertexPosition(model, part, v));
    return points;
}
