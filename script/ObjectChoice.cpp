/*
 * Resolves script words to rows of the object catalogue and searches the placed objects in
 * MapObjectList for a given type. A word is first turned into a catalogue row, and the searches
 * then scan the placements for that row; a negative row means none at either stage. Each search
 * reads the list anew and keeps nothing between calls, so a returned row is an index into the list
 * as it then stood. The searches differ in whether height offsets count, whether a caller's test
 * filters the objects, and which row wins a tie.
 */
#include "script/ObjectChoice.h"

#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "graphics/UnitMesh.h"
#include "script/ScriptArgs.h"

namespace {

// Scripts name no type by a negative Id.
int32_t TypeWithId(int32_t id) {
    return id < 0 ? -1 : FindCatalogueRowById(GroundObjectList, &ObjectItemType::TypeNumber, id);
}

}  // namespace

int32_t ArgObjectType(const ScriptRun& run, int32_t n) { return FindObjectTypeByName(ArgUpper(run, n)); }

// The order decides the meaning: a type whose name is "12" wins over the Id 12, and a word that is
// an integer is settled as an Id without trying a variable of that name. A variable's Value is
// rounded to an Id, so 11.8 looks up 12.
int32_t ObjectTypeRef(ScriptRun& run, std::string_view text) {
    const int32_t named = FindObjectTypeByName(text);
    if (named >= 0) return named;
    int32_t id = 0;
    if (IsScriptInteger(text, &id)) return TypeWithId(id);
    if (const ScriptDialogVarType* v = FindOwnerVar(run, text)) return TypeWithId(RoundFloat(v->Value));
    return -1;
}

int32_t ArgObjectTypeRef(ScriptRun& run, int32_t n) { return ObjectTypeRef(run, ArgUpper(run, n)); }

// The height offset is added to y: a base at 10 with an offset of 2 gives 12. A row outside the
// list gives a default point, so the result alone does not tell a missing object from a placed
// one.
Vector3Type ObjectLocation(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(MapObjectList.size())) return Vector3Type{};
    const MapObjectItemType& o = MapObjectList[size_t(row)];
    return Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
}

int32_t FirstObjectOfType(int32_t type) {
    // Stops a failed type lookup (-1) from matching a placement whose own ObjectType is negative.
    if (type < 0) return -1;
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (MapObjectList[i].ObjectType == type) return static_cast<int32_t>(i);
    return -1;
}

namespace {

// Squared distances are compared, so the one square root is the winner's.
NearestObjectType Nearest(int32_t type, const Vector3Type& from, bool raised) {
    int32_t best = -1;
    float bestSquared = 0;
    const int32_t rows = static_cast<int32_t>(MapObjectList.size());
    const MapObjectItemType* objects = MapObjectList.data();
    for (int32_t i = 0; i < rows; ++i) {
        const MapObjectItemType& o = objects[i];
        if (o.ObjectType != type) continue;
        const float dx = o.Position.x - from.x, dz = o.Position.z - from.z;
        // For an object at height 0 with offset 3, a point 3 above its base is at distance 0 when
        // raised, but 3 by base.
        const float dy = o.Position.y + (raised ? o.HeightOffset : 0.0f) - from.y;
        const float squared = dx * dx + dy * dy + dz * dz;
        // The first match is taken at whatever distance; after that the strict comparison keeps
        // the earlier row on a tie.
        if (best < 0 || squared < bestSquared) best = i, bestSquared = squared;
    }
    if (best < 0) return {};
    return {best, std::sqrt(bestSquared)};
}

}  // namespace

NearestObjectType NearestObjectOfType(int32_t type, const Vector3Type& from) {
    return Nearest(type, from, /*raised=*/true);
}
NearestObjectType NearestObjectOfTypeByBase(int32_t type, const Vector3Type& from) {
    return Nearest(type, from, /*raised=*/false);
}

int32_t NearObjectOfType(int32_t type, const Vector3Type& from, float within) {
    const NearestObjectType nearest = NearestObjectOfType(type, from);
    // The limit is exclusive: an object exactly 5 away is not within 5.
    return nearest.Row >= 0 && nearest.Distance < within ? nearest.Row : -1;
}

int32_t OwnerObjectRow(const ScriptRun& run) { return OwnerRow(run, OwnerObject); }

int32_t FirstModelOf(int32_t type) {
    if (type < 0 || type >= static_cast<int32_t>(GroundObjectList.size())) return -1;
    const std::vector<int32_t>& models = GroundObjectList[size_t(type)].Models;
    if (models.empty()) return -1;
    const int32_t model = models.front();
    // The index is checked against the library, so a result of 0 or more can index ModelLibrary
    // directly.
    return model >= 0 && model < static_cast<int32_t>(Mesh.ModelLibrary.size()) ? model : -1;
}

// A conversation measures from its partner placement's pose as it stands when the command
// runs, the player's own placement included (never the player controller's pose).
Vector3Type ChoiceCentre(const ScriptRun& run) {
    if (!run.InTalk) return run.OwnerPosition;
    if (run.OwnerIndex < 0 || run.OwnerIndex >= static_cast<int32_t>(MapCharacterList.size()))
        return run.OwnerPosition;
    return MapCharacterList[size_t(run.OwnerIndex)].Pose.Position;
}

// A null test accepts every object of the type; otherwise the test sees only objects whose type
// already matched.
int32_t FirstObjectOfTypeWhere(int32_t type, ObjectTest qualifies) {
    if (type < 0) return -1;
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (MapObjectList[i].ObjectType == type && (!qualifies || qualifies(MapObjectList[i])))
            return static_cast<int32_t>(i);
    return -1;
}

NearestObjectType NearestObjectOfTypeWhere(int32_t type, const Vector3Type& from, ObjectTest qualifies) {
    NearestObjectType best;
    if (type < 0) return best;
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        if (MapObjectList[i].ObjectType != type || (qualifies && !qualifies(MapObjectList[i]))) continue;
        const float d = VectorLength(VectorSubtract(ObjectLocation(static_cast<int32_t>(i)), from));
        if (best.Row < 0 || d < best.Distance) best = {static_cast<int32_t>(i), d};
    }
    return best;
}

NearestObjectType NearestObjectOfTypeLastOnTie(int32_t type, const Vector3Type& from, float within,
                                               ObjectTest qualifies) {
    // Starting from the limit makes it inclusive, and with <= a later row replaces an equal one:
    // with a limit of 10 and rows 2 and 5 both 10 away, row 5 wins. When nothing qualifies,
    // Distance still holds the limit, so callers must judge by Row.
    NearestObjectType best{-1, within};
    if (type < 0) return best;
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        if (MapObjectList[i].ObjectType != type || (qualifies && !qualifies(MapObjectList[i]))) continue;
        const float d = VectorLength(VectorSubtract(ObjectLocation(static_cast<int32_t>(i)), from));
        if (d <= best.Distance) best = {static_cast<int32_t>(i), d};
    }
    return best;
}
