/*
 * Chooses a level of detail by horizontal distance and poses the shared model of that level at an
 * object. A caller measures with ObjectLevelDistance, passes the result to ObjectLevel and hands
 * the level to PlaceObjectLevel, which accepts the -1 of a too distant object and returns -1 in
 * turn. The pose lasts only until the model is placed for another object.
 */
#include "render/UnitObjectPlace.h"

#include <cmath>

#include "base/UnitGlobal_Map.h"
#include "graphics/UnitMesh.h"
#include "world/UnitTerrain.h"

int32_t ObjectLevel(const ObjectItemType& type, float distance) {
    // A distance equal to an entry still belongs to that level: with entries 20 and 50, 20 gives
    // 0, 20.5 gives 1 and 60 gives -1.
    for (size_t i = 0; i < type.LodDistances.size(); ++i)
        if (!(type.LodDistances[i] < distance)) return int32_t(i);
    return -1;
}

float ObjectLevelDistance(const MapObjectItemType& object, const ObjectItemType& type,
                          const Vector3Type& eye) {
    if (type.DistanceMode == 1) {
        const float sx = float(CellSizeX), sz = float(CellSizeZ);
        const float cx = -float(MapWidth / 2) * sx + float(object.CellX) * sx + sx / 2;
        const float cz = float(MapHeight / 2) * sz - float(object.CellY) * sz - sz / 2;
        return std::hypot(cx - eye.x, cz - eye.z);
    }
    return std::hypot(object.Position.x - eye.x, object.Position.z - eye.z);
}

int32_t PlaceObjectLevel(int32_t object, const ObjectItemType& type, int32_t level,
                         const Vector3Type& facing) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return -1;
    if (level < 0 || level >= int32_t(type.Models.size())) return -1;
    const int32_t model = type.Models[size_t(level)];
    if (model < 0 || model >= int32_t(Mesh.ModelLibrary.size())) return -1;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    Mesh.SetPartPosition(model, 0, o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
    const uint8_t mode = level < int32_t(type.FrontModes.size()) ? type.FrontModes[size_t(level)] : 0;
    if (mode == 1) {
        Mesh.SetPartOrientation(model, 0, VectorNormalize(facing), Vector3(0, 1, 0));
    } else if (mode == 2) {
        Mesh.SetPartOrientation(model, 0, VectorNormalize(Vector3(facing.x, 0, facing.z)), Vector3(0, 1, 0));
    } else {
        Mesh.SetPartOrientation(model, 0, o.Direction, o.Up);
    }
    // Clears what an earlier object or animation left in part 1 of the shared model.
    Mesh.SetPartPosition(model, 1, 0, 0, 0);
    Mesh.SetPartOrientation(model, 1, Vector3(0, 0, 1), Vector3(0, 1, 0));
    Mesh.ScaleMesh(model, -1, o.Scale, o.Scale, o.Scale, /*mode=*/0, /*writeSwap=*/false);
    ApplyGroundOffsets(object, model);
    return model;
}
