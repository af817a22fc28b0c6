#include "script/ObjectChoice.h"

#include "base/UnitGlobal.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "script/ScriptArgs.h"

namespace {

// Scripts name no type by a negative Id.
int32_t TypeWithId(int32_t id) {
    return id < 0 ? -1 : FindCatalogueRowById(GroundObjectList, &ObjectItemType::TypeNumber, id);
}

}  // namespace

int32_t ArgObjectType(const ScriptRun& run, int32_t n) { return FindObjectTypeByName(ArgUpper(run, n)); }

int32_t ObjectTypeRef(ScriptRun& run, std::string_view text) {
    const int32_t named = FindObjectTypeByName(text);
    if (named >= 0) return named;
    int32_t id = 0;
    if (IsScriptInteger(text, &id)) return TypeWithId(id);
    if (const ScriptDialogVarType* v = FindOwnerVar(run, text)) return TypeWithId(RoundFloat(v->Value));
    return -1;
}

int32_t ArgObjectTypeRef(ScriptRun& run, int32_t n) { return ObjectTypeRef(run, ArgUpper(run, n)); }

Vector3Type ObjectLocation(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(MapObjectList.size())) return Vector3Type{};
    const MapObjectItemType& o = MapObjectList[size_t(row)];
    return Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
}

int32_t FirstObjectOfType(int32_t type) {
    if (type < 0) return -1;
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (MapObjectList[i].ObjectType == type) return static_cast<int32_t>(i);
    return -1;
}

NearestObjectType NearestObjectOfType(int32_t type, const Vector3Type& from) {
    NearestObjectType best;
    if (type < 0) return best;
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        if (MapObjectList[i].ObjectType != type) continue;
        const float d = VectorLength(VectorSubtract(ObjectLocation(static_cast<int32_t>(i)), from));
        if (best.Row < 0 || d < best.Distance) best = {static_cast<int32_t>(i), d};
    }
    return best;
}

int32_t NearObjectOfType(int32_t type, const Vector3Type& from, float within) {
    const NearestObjectType nearest = NearestObjectOfType(type, from);
    return nearest.Row >= 0 && nearest.Distance < within ? nearest.Row : -1;
}

int32_t OwnerObjectRow(const ScriptRun& run) { return OwnerRow(run, OwnerObject); }
