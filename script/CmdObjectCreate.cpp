// Placing new objects at random points of a disc, deleting an object, measuring a type's
// model and naming the owner object's type. A new object is whole before its EVENT_ADD
// handler runs; it enters the cell lists only when the command has placed them all.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitRandom.h"
#include "base/UnitRowWatch.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "script/ObjectChoice.h"
#include "script/ObjectRows.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectPlace.h"
#include "world/UnitTerrain.h"

namespace {

// Adding and deleting file and unfile their own rows instead of rebuilding every list (the
// cost of a rebuild grows with the map's objects). That gives the rebuild's lists because
// every object stands in the lists its stored cell and region name, and these are the ones
// its position gives: the rebuilds and the filing here take them from the position, and a
// move files the object as the rebuild would, in no cell list once it is off the map. A
// deletion that finds a row missing from a list its record names (lists changed by other
// means) rebuilds them all.

// The rows OBJECT_ADD has appended that are in no cell or region list yet. New objects join
// the lists only once the command has placed them all, so an EVENT_ADD handler that searches
// the cell lists (a change within a radius) does not find them. Each OBJECT_ADD, nested ones
// included, files the whole list when its loop ends, as the rebuild of every list it stands
// for would; rows stay on their objects while handlers delete others. After a handler that
// loaded another world the rows left are the old world's: filing one files the new world's
// object at that row by its position, as the load's rebuild already has (nothing changes).
std::vector<int32_t> UnfiledAdds;

class UnfiledAddsScope {
  public:
    UnfiledAddsScope() {
        if (Depth++ == 0) Watch.emplace(UnfiledAdds);
    }
    // When the command ends, by its loop's end or an exception.
    ~UnfiledAddsScope() {
        for (const int32_t row : UnfiledAdds)
            if (row >= 0) FileNewMapObject(row);
        UnfiledAdds.clear();
        if (--Depth == 0) Watch.reset();
    }
    UnfiledAddsScope(const UnfiledAddsScope&) = delete;
    UnfiledAddsScope& operator=(const UnfiledAddsScope&) = delete;

  private:
    static inline int32_t Depth = 0;
    static inline std::optional<ObjectRowWatch> Watch;
};

// Points that no limit could accept would be tried for ever: after this many rejected
// points in a row the command gives up on the objects still to place.
constexpr int32_t MaxRejectedPoints = 1000;

struct DiscType {
    float LowestGround = 0, HighestGround = 0, RangeLow = 0, RangeHigh = 0, Radius = 0;
    float CentreX = 0, CentreZ = 0;
};

// A point of the disc that meets the limits, with its height; false when it is rejected.
bool TryPoint(const DiscType& d, float& x, float& y, float& z) {
    x = d.CentreX + (FrameRandom() - 0.5f) * 2 * d.Radius;
    z = d.CentreZ + (FrameRandom() - 0.5f) * 2 * d.Radius;
    const float dx = x - d.CentreX, dz = z - d.CentreZ;
    if (std::sqrt(dx * dx + dz * dz) > d.Radius) return false;
    float h = GetGroundHeight(x, z);
    if (h < d.LowestGround || h > d.HighestGround) return false;
    SurfaceHitsType found;
    const float surface = GetObjectSurfaceHeight({.X = x, .Z = z, .Y = 1000}, found);
    if (surface > h && d.Radius > 0) return false;
    if (d.RangeLow != 0 || d.RangeHigh != 0) {
        const float ranged = d.RangeLow + FrameRandom() * (d.RangeHigh - d.RangeLow);
        if (ranged <= h) return false;
        h = ranged;
    }
    y = h;
    return true;
}

// Every model of the type shows its working animation, not restarted: a vehicle its first
// drive animation, others "Work" when they have it, else "Use".
void SelectTypeAnimations(const ObjectItemType& t) {
    for (int32_t model : t.Models) {
        if (model < 0 || model >= static_cast<int32_t>(Mesh.ModelLibrary.size())) continue;
        if (t.Kind == ObjectKindVehicle) {
            Mesh.SetAnimation(model, t.UseAnimation, /*restart=*/false);
            continue;
        }
        if (t.UseAnimation >= 0) Mesh.SetAnimation(model, t.UseAnimation, /*restart=*/false);
        if (t.WorkAnimation >= 0) Mesh.SetAnimation(model, t.WorkAnimation, /*restart=*/false);
    }
}

MapObjectItemType NewObject(int32_t type, float x, float y, float z) {
    const ObjectItemType& t = GroundObjectList[size_t(type)];
    MapObjectItemType o;
    o.ObjectType = o.DisplayType = type;
    o.LineFrame = 1;
    o.CellX = GetCellX(x, z);
    o.CellY = GetCellY(x, z);
    o.RegionX = GetCellRegionX(o.CellX);
    o.RegionY = GetCellRegionY(o.CellY);
    const float dx = FrameRandom() - 0.5f, dz = FrameRandom() - 0.5f;
    o.Direction = dx == 0 && dz == 0 ? Vector3(0, 0, 1) : VectorNormalize(Vector3(dx, 0, dz));
    o.Up = Vector3(0, 1, 0);
    o.HeightOffset = 0;
    o.Scale = 1;
    o.Animation = -1;
    o.AnimationSpeed = 0;
    o.AnimationDirection = 0;
    o.Health = t.HealthMax;
    o.FadeAlpha = 255;  // whole, in its own colours; no fade mark until the camera sets one
    o.FadeColor = 0xFFFFFFFFu;
    o.LabelShown = false;
    if (t.Kind == ObjectKindLine) {
        o.LinePoints = PartVertexPositions(FirstModelOf(type), o.LineFrame);
        o.Position = Vector3(float(o.CellX * CellSizeX - (MapWidth / 2) * CellSizeX + CellSizeX / 2.0f), 0,
                             float((MapHeight / 2) * CellSizeZ - o.CellY * CellSizeZ - CellSizeZ / 2.0f));
    } else {
        o.Position = Vector3(x, y, z);
    }
    return o;
}

void CmdObjectAdd(ScriptRun& run) {
    const int32_t type = ArgObjectTypeRef(run, 1);
    if (type < 0) return;
    int32_t count = ArgInt(run, 2);
    DiscType disc{ArgNumber(run, 3), ArgNumber(run, 4), ArgNumber(run, 5), ArgNumber(run, 6),
                  ArgNumber(run, 7)};
    float centreZ = 0;
    if (IsScriptNumber(ArgUpper(run, 9), &centreZ)) {
        disc.CentreX = ArgNumber(run, 8);
        disc.CentreZ = centreZ;
    } else {
        const Vector3Type centre = ChoiceCentre(run);
        disc.CentreX = centre.x;
        disc.CentreZ = centre.z;
    }
    const UnfiledAddsScope unfiled;
    // A handler that loads another world ends the placing: the objects still to come belong
    // to the world the command began in.
    const uint32_t world = MapGeneration;
    int32_t rejected = 0;
    while (count > 0 && MapGeneration == world) {
        if (MapObjectList.size() >= MapObjectLimit) {
            WriteEngineLog(run.ScriptName + ": OBJECT_ADD: the map is full; " + std::to_string(count) +
                           " object(s) of " + GroundObjectList[size_t(type)].Name + " are not placed");
            break;
        }
        float x = 0, y = 0, z = 0;
        if (!TryPoint(disc, x, y, z)) {
            if (++rejected < MaxRejectedPoints) continue;
            WriteEngineLog(run.ScriptName + ": OBJECT_ADD found no point for " + std::to_string(count) +
                           " object(s) of " + GroundObjectList[size_t(type)].Name + " in " +
                           std::to_string(MaxRejectedPoints) + " tries; they are not placed");
            break;
        }
        rejected = 0;
        // A handler of an earlier object may have changed the catalogue: look the type up again.
        if (type >= static_cast<int32_t>(GroundObjectList.size())) break;
        MapObjectList.push_back(NewObject(type, x, y, z));
        UnfiledAdds.push_back(static_cast<int32_t>(MapObjectList.size()) - 1);
        SelectTypeAnimations(GroundObjectList[size_t(type)]);
        RunObjectEvent(type, ObjectEventAdd, static_cast<int32_t>(MapObjectList.size()) - 1);
        --count;
    }
    for (MapObjectItemType& o : MapObjectList) o.LabelShown = false;
}

// The object is followed through its EVENT_DELETE handler: a handler that deletes rows
// below it moves it down, one that deletes it leaves nothing more to do.
void CmdObjectDelete(ScriptRun& run) {
    const int32_t type = ArgObjectTypeRef(run, 1);
    std::vector<int32_t> rows{FirstObjectOfType(type)};
    if (rows[0] < 0) return;
    {
        const ObjectRowWatch watch(rows);
        RunObjectEvent(MapObjectList[size_t(rows[0])].ObjectType, ObjectEventDelete, rows[0]);
    }
    if (rows[0] < 0) return;
    const bool filed = UnfileMapObject(rows[0]);
    RemoveMapObjectRow(rows[0]);
    if (!filed) RebuildObjectGrid();
}

void CmdObjectBox(ScriptRun& run) {
    const int32_t object = FirstObjectOfType(ArgObjectTypeRef(run, 1));
    if (object < 0) return;
    const int32_t model = FirstModelOf(MapObjectList[size_t(object)].DisplayType);
    if (model < 0) return;
    const float scale = MapObjectList[size_t(object)].Scale;
    Mesh.SetPartPosition(model, 1, 0, 0, 0);
    Mesh.SetPartOrientation(model, 1, Vector3(0, 0, 1), Vector3(0, 1, 0));
    Mesh.ScaleMesh(model, Vector3(scale, scale, scale));
    float bounds[6] = {};  // min x, max x, min y, max y, min z, max z
    Mesh.GetMeshBounds(model, /*transformed=*/false, bounds);
    // The variables take the minimums first, then the maximums.
    constexpr int32_t order[6] = {0, 2, 4, 1, 3, 5};
    for (int32_t i = 0; i < 6; ++i)
        if (ScriptDialogVarType* v = ArgOwnerVar(run, 2 + i)) v->Value = bounds[order[i]];
}

void CmdObjectIdOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    const int32_t type = MapObjectList[size_t(owner)].ObjectType;
    if (type < 0 || type >= static_cast<int32_t>(GroundObjectList.size())) return;
    if (ScriptDialogVarType* v = ArgOwnerVar(run, 1))
        v->Value = float(GroundObjectList[size_t(type)].TypeNumber);
}

const ScriptCommandEntry ObjectCreateEntries[] = {
    {ScriptCode("OBJECT_ADD"), CmdObjectAdd},
    {ScriptCode("OBJECT_DELETE"), CmdObjectDelete},
    {ScriptCode("OBJECT_BOX"), CmdObjectBox},
    {ScriptCode("OBJECT_ID_OWNER"), CmdObjectIdOwner},
};

}  // namespace

extern constinit const ScriptFamilyType ObjectCreateCommands = ObjectCreateEntries;
