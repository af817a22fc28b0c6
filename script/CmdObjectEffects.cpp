// Effects, blasts and throws from an owner object, and how far a type's objects fly. The
// world services do the physics and raise the hit, crash, dead and throw events at once;
// these commands choose the objects and pass the arguments on.
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "script/ObjectChoice.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "world/UnitEffects.h"
#include "world/UnitShots.h"

namespace {

void CmdObjectFxOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner >= 0) CreateObjectEffects(owner);
}

void Blow(ScriptRun& run, bool objects, bool characters) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    const float damage = ArgNumber(run, 1), inner = ArgNumber(run, 2), outer = ArgNumber(run, 3);
    if (objects) BlastMapObjects(OwnerObject, owner, damage, inner, outer);
    // The object blast's handlers may have deleted the owner, or a row before it: the run's
    // owner row follows it.
    const int32_t centre = OwnerObjectRow(run);
    if (characters && centre >= 0) BlastCharacters(OwnerObject, centre, damage, inner, outer);
}
void CmdObjectBlowOwner(ScriptRun& run) { Blow(run, /*objects=*/true, /*characters=*/true); }
void CmdObjectBlowObjOwner(ScriptRun& run) { Blow(run, /*objects=*/true, /*characters=*/false); }
void CmdObjectBlowCharOwner(ScriptRun& run) { Blow(run, /*objects=*/false, /*characters=*/true); }

// A radius of at least 0 pushes the objects around the owner; a negative one throws the
// owner itself along its own axes.
void CmdObjectThrowObjOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    const float force = ArgNumber(run, 1), radius = ArgNumber(run, 2);
    if (radius >= 0)
        BlastPushMapObjects(OwnerObject, owner, force, radius, ArgNumber(run, 3));
    else
        ThrowMapObject(OwnerObject, owner, force, ArgNumber(run, 3), ArgNumber(run, 4), ArgNumber(run, 5));
}

// The player's character jumps onto the nearest object of the type that moves on no way;
// a distance equal to the limit still throws.
void CmdObjectThrowMainOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    const int32_t type = ArgObjectType(run, 1);
    if (owner < 0 || type < 0) return;
    int32_t target = -1;
    float best = 0;
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        const MapObjectItemType& o = MapObjectList[i];
        if (o.ObjectType != type || o.WayIndex >= 0) continue;
        const float d = VectorLength(VectorSubtract(ObjectLocation(static_cast<int32_t>(i)), run.OwnerPosition));
        if (target < 0 || d < best) target = static_cast<int32_t>(i), best = d;
    }
    if (target < 0 || best > ArgNumber(run, 3)) return;
    ThrowMainCharacter(OwnerObject, owner, target, ArgNumber(run, 2));
}

void CmdObjectSetThrow(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    if (type >= 0) GroundObjectList[size_t(type)].ThrowFactor = ArgNumber(run, 2);
}

const ScriptCommandEntry ObjectEffectEntries[] = {
    {ScriptCode("OBJECT_FX_OWNER"), CmdObjectFxOwner},
    {ScriptCode("OBJECT_BLOW_OWNER"), CmdObjectBlowOwner},
    {ScriptCode("OBJECT_BLOW_OBJ_OWNER"), CmdObjectBlowObjOwner},
    {ScriptCode("OBJECT_BLOW_CHAR_OWNER"), CmdObjectBlowCharOwner},
    {ScriptCode("OBJECT_THROW_OBJ_OWNER"), CmdObjectThrowObjOwner},
    {ScriptCode("OBJECT_THROW_MAIN_OWNER"), CmdObjectThrowMainOwner},
    {ScriptCode("OBJECT_SET_THROW"), CmdObjectSetThrow},
};

}  // namespace

extern constinit const ScriptFamilyType ObjectEffectCommands = ObjectEffectEntries;
