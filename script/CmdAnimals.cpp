// The animal commands, which put animals around the owner and change or hide the nearest
// one, and ADD_CHARACTER, which clones a placed character.
#include <cmath>
#include <string>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitRandom.h"
#include "base/UnitUtils.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "world/UnitCharacterClone.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

// A point that no animal may take costs a draw of new numbers; after this many such points
// for one animal, ANIMAL_ADD gives up (its arguments leave no place to stand).
constexpr int32_t AnimalAddMaxFailures = 1000;
constexpr float ObjectSurfaceTop = 1000.0f;  // the height below which object surfaces are looked for

// The highest map-object surface at (x, z).
float ObjectSurfaceAt(float x, float z) {
    SurfaceHitsType found;
    return GetObjectSurfaceHeight({.X = x, .Z = z, .Y = ObjectSurfaceTop}, found);
}

struct AnimalAreaType {
    Vector3Type Centre;
    float Radius;
    float LowestGround, HighestGround;  // the ground heights allowed
    float LowestHeight, HighestHeight;  // both 0: on the ground
};

// One attempt: a point of the disc on allowed ground, not under or on an object, and (when
// a height range is given) above the ground. The numbers are drawn in the order x, z, [y],
// heading x, heading z, turn sign; a failed attempt draws no more.
bool TryPlaceAnimal(int32_t type, const AnimalAreaType& a) {
    const float x = a.Centre.x + (FrameRandom() - 0.5f) * 2 * a.Radius;
    const float z = a.Centre.z + (FrameRandom() - 0.5f) * 2 * a.Radius;
    // The distance itself against the radius: squares would take a negative radius for its
    // size and fill a disc where no point lies within it.
    const float dx = x - a.Centre.x, dz = z - a.Centre.z;
    if (std::sqrt(dx * dx + dz * dz) > a.Radius) return false;
    float h = GetGroundHeight(x, z);
    if (h < a.LowestGround || h > a.HighestGround) return false;
    if (ObjectSurfaceAt(x, z) > h) return false;
    if (a.LowestHeight != 0 || a.HighestHeight != 0) {
        const float y = a.LowestHeight + FrameRandom() * (a.HighestHeight - a.LowestHeight);
        if (!(y > h)) return false;
        h = y;
    }
    const float hx = FrameRandom() - 0.5f, hz = FrameRandom() - 0.5f;
    const AnimalItemType& kind = GroundAnimalList[size_t(type)];
    MapAnimalItemType animal;
    animal.Animal = type;
    animal.Visible = kind.Visible >= 1 ? 1 : 0;
    animal.Enabled = kind.Enabled >= 1 ? 1 : 0;
    animal.Controlled = kind.Controled >= 1 ? 1 : 0;
    animal.Pose.Position = animal.Pose.PreviousPosition = Vector3(x, h, z);
    animal.Pose.Forward = VectorNormalize(Vector3(hx, 0, hz));
    animal.Pose.Up = Vector3(0, 1, 0);
    animal.TurnSign = FrameRandom() > 0.5f ? 1.0f : -1.0f;
    animal.Speed = 1.0f;
    animal.CellX = GetCellX(x, z);
    animal.CellY = GetCellY(x, z);
    MapAnimalList.push_back(animal);
    return true;
}

// ANIMAL_ADD, type, count, lowest ground, highest ground, lowest height, highest height,
// radius: the animals on random points of the disc around the owner; then every mark is
// cleared and the cell lists are filed again, once.
void CmdAnimalAdd(ScriptRun& run) {
    const int32_t type = FindAnimalTypeByName(ArgUpper(run, 1));
    if (type < 0) return;
    const AnimalAreaType area{run.OwnerPosition, ArgNumber(run, 7), ArgNumber(run, 3), ArgNumber(run, 4),
                              ArgNumber(run, 5), ArgNumber(run, 6)};
    for (int32_t count = ArgInt(run, 2); count > 0; --count) {
        if (MapAnimalList.size() >= MapAnimalLimit) {
            WriteEngineLog("ANIMAL_ADD " + std::string(ArgUpper(run, 1)) + ": the map is full; " +
                           std::to_string(count) + " not added");
            break;
        }
        int32_t failures = 0;
        while (!TryPlaceAnimal(type, area))
            if (++failures >= AnimalAddMaxFailures) break;
        if (failures >= AnimalAddMaxFailures) {
            WriteEngineLog("ANIMAL_ADD " + std::string(ArgUpper(run, 1)) + ": no place found after " +
                           std::to_string(AnimalAddMaxFailures) + " points; " + std::to_string(count) +
                           " not added");
            break;
        }
    }
    for (MapAnimalItemType& animal : MapAnimalList) animal.Highlighted = 0;
    RebuildAnimalGrid();
}

// The animal of the type nearest to the owner when nearer than the range (the first of
// equally near ones); -1 when there is none.
int32_t NearestAnimal(const ScriptRun& run, int32_t type, float range) {
    int32_t nearest = -1;
    float best = 0;
    for (size_t i = 0; i < MapAnimalList.size(); ++i) {
        if (MapAnimalList[i].Animal != type) continue;
        const float d = VectorDistance(run.OwnerPosition, MapAnimalList[i].Pose.Position);
        if (nearest < 0 || d < best) nearest = int32_t(i), best = d;
    }
    return nearest >= 0 && best < range ? nearest : -1;
}

// ANIMAL_CHANGE_NEAR, type, new type, range.
void CmdAnimalChangeNear(ScriptRun& run) {
    const int32_t type = FindAnimalTypeByName(ArgUpper(run, 1));
    const int32_t newType = FindAnimalTypeByName(ArgUpper(run, 2));
    if (type < 0 || newType < 0) return;
    const int32_t animal = NearestAnimal(run, type, ArgNumber(run, 3));
    if (animal >= 0) MapAnimalList[size_t(animal)].Animal = newType;
}

// ANIMAL_VISIBLE_NEAR, type, range, value.
void CmdAnimalVisibleNear(ScriptRun& run) {
    const int32_t type = FindAnimalTypeByName(ArgUpper(run, 1));
    if (type < 0) return;
    const int32_t animal = NearestAnimal(run, type, ArgNumber(run, 2));
    if (animal >= 0) MapAnimalList[size_t(animal)].Visible = ArgInt(run, 3) >= 1 ? 1 : 0;
}

// ADD_CHARACTER, template id, clone key: one clone of a template for each key.
void CmdAddCharacter(ScriptRun& run) {
    AddCharacterClone(ArgInt(run, 1), ArgInt(run, 2), /*newId=*/-1, /*name=*/"");
}

const ScriptCommandEntry AnimalEntries[] = {
    {ScriptCode("ANIMAL_ADD"), CmdAnimalAdd},
    {ScriptCode("ANIMAL_CHANGE_NEAR"), CmdAnimalChangeNear},
    {ScriptCode("ANIMAL_VISIBLE_NEAR"), CmdAnimalVisibleNear},
    {ScriptCode("ADD_CHARACTER"), CmdAddCharacter},
};

}  // namespace

extern constinit const ScriptFamilyType AnimalCommands = AnimalEntries;
