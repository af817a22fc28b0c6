// Animations of placed objects, their use, the schedules and procedures they own, and the
// count of objects within an owner's near radius. An object plays the animations of its
// type's first model (shared by every object of the type: selecting one selects it for
// the type); the object update plays it on from the object's own fields.
#include <optional>
#include <string>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRowWatch.h"
#include "graphics/UnitMesh.h"
#include "script/ObjectChoice.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"

namespace {

constexpr int32_t UseModeExecute = 2;  // raises EVENT_USEEXECUTE and plays nothing

bool ValidObject(int32_t row) { return row >= 0 && row < static_cast<int32_t>(MapObjectList.size()); }

// The animation's fields as the arguments give them; the model is posed at the time at once.
struct AnimationRequest {
    std::string_view Name;
    float Time = 0, Direction = 1, Loop = 0, Speed = 0;
};
void SetObjectAnimation(int32_t row, const AnimationRequest& a) {
    if (!ValidObject(row)) return;
    MapObjectItemType& o = MapObjectList[size_t(row)];
    const int32_t model = FirstModelOf(o.ObjectType);
    o.Animation = Mesh.FindAnimation(model, std::string(a.Name));
    if (model >= 0 && o.Animation >= 0) Mesh.SetAnimation(model, o.Animation, /*restart=*/true);
    o.AnimationTime = a.Time;
    if (model >= 0) Mesh.ApplyAnimation(model, a.Time, TracksOnlyPose);
    o.AnimationDirection = a.Direction > 0 ? 1.0f : a.Direction < 0 ? -1.0f : 0.0f;
    o.AnimationLoop = a.Loop > 0 ? 1 : 0;
    o.AnimationSpeed = a.Speed > 0 ? a.Speed : 1.0f;
}

void CmdObjectSetAnimation(ScriptRun& run) {
    SetObjectAnimation(FirstObjectOfType(ArgObjectType(run, 1)),
                       {ArgUpper(run, 2), ArgNumberOrVar(run, 3), ArgNumber(run, 4), ArgNumber(run, 5),
                        ArgNumber(run, 6)});
}
// Its fourth argument is the search distance, so the object always plays forward.
void CmdObjectSetAnimationNear(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    const Vector3Type from = ChoiceCentre(run);
    const NearestObjectType n = run.InTalk ? NearestObjectOfTypeByBase(type, from) : NearestObjectOfType(type, from);
    if (n.Row < 0 || !(n.Distance < ArgNumber(run, 4))) return;
    SetObjectAnimation(n.Row, {ArgUpper(run, 2), ArgNumberOrVar(run, 3), /*Direction=*/1, ArgNumber(run, 5),
                               ArgNumber(run, 6)});
}
void CmdObjectSetAnimationOwner(ScriptRun& run) {
    SetObjectAnimation(OwnerObjectRow(run), {ArgUpper(run, 1), ArgNumberOrVar(run, 2), ArgNumber(run, 3),
                                             ArgNumber(run, 4), ArgNumber(run, 5)});
}

// Mode 2 raises the execute event only. Any other mode plays "Use" from its start at the
// mode's rate (0 turns the rate round, so the object plays back from where it is) and
// raises EVENT_USE, or EVENT_USEBACK when it plays backward.
void UseObject(int32_t row, int32_t mode) {
    if (!ValidObject(row)) return;
    if (mode == UseModeExecute) {
        RunObjectEvent(MapObjectList[size_t(row)].ObjectType, ObjectEventUseExecute, row);
        return;
    }
    MapObjectItemType& o = MapObjectList[size_t(row)];
    const int32_t model = FirstModelOf(o.ObjectType);
    o.Animation = Mesh.FindAnimation(model, "Use");
    if (model >= 0 && o.Animation >= 0) Mesh.SetAnimation(model, o.Animation, /*restart=*/true);
    o.AnimationLoop = 0;
    o.AnimationSpeed = 1;
    o.AnimationDirection = mode != 0 ? float(mode) : -o.AnimationDirection;
    if (o.AnimationDirection == 0) o.AnimationDirection = 1;
    RunObjectEvent(o.ObjectType, o.AnimationDirection >= 0 ? ObjectEventUse : ObjectEventUseBack, row);
}

// Count 0: the nearest object. Any other count: the objects of the type in row order, each
// within the distance (equal counts) used, the count going down with every object of the
// type looked at; a negative count looks at them all. The objects are chosen before the
// first is used, since the use handlers may add or delete rows, and each is checked again.
void UseNear(const ScriptRun& run, int32_t type, int32_t mode, float distance, int32_t count, bool baseInTalk) {
    const Vector3Type from = ChoiceCentre(run);
    const bool base = run.InTalk && baseInTalk;
    const NearestObjectType n = base ? NearestObjectOfTypeByBase(type, from) : NearestObjectOfType(type, from);
    if (n.Row < 0 || !(n.Distance < distance)) return;
    std::vector<int32_t> rows;
    if (count == 0) {
        rows.push_back(n.Row);
    } else {
        for (size_t i = 0; i < MapObjectList.size() && count != 0; ++i) {
            const MapObjectItemType& o = MapObjectList[i];
            if (o.ObjectType != type) continue;
            const Vector3Type at = base ? o.Position : ObjectLocation(static_cast<int32_t>(i));
            if (VectorLength(VectorSubtract(at, from)) <= distance) rows.push_back(static_cast<int32_t>(i));
            --count;
        }
    }
    const ObjectRowWatch watch(rows);
    for (size_t i = 0; i < rows.size(); ++i)
        if (ValidObject(rows[i]) && MapObjectList[size_t(rows[i])].ObjectType == type) UseObject(rows[i], mode);
}

void CmdObjectUseNear(ScriptRun& run) {
    const int32_t type = run.InTalk ? ArgObjectType(run, 1) : ArgObjectTypeRef(run, 1);
    if (type >= 0) UseNear(run, type, ArgInt(run, 2), ArgNumber(run, 3), ArgInt(run, 4), /*baseInTalk=*/true);
}
void CmdObjectUseOwner(ScriptRun& run) { UseObject(OwnerObjectRow(run), ArgInt(run, 1)); }

// The owner object's near radius, scaled as its type says; none without an owner object. A
// negative radius (a negative scale, a negative EVENTNEARDIST) holds no object.
std::optional<float> OwnerNearRadius(const ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return std::nullopt;
    const MapObjectItemType& o = MapObjectList[size_t(owner)];
    if (o.ObjectType < 0 || o.ObjectType >= static_cast<int32_t>(GroundObjectList.size()))
        return std::nullopt;
    const ObjectItemType& t = GroundObjectList[size_t(o.ObjectType)];
    return t.DistScaleMode == 1 ? t.EventNearDist * o.Scale : t.EventNearDist;
}

void CmdObjectUseInsideNearOwner(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    const std::optional<float> r = OwnerNearRadius(run);
    if (type >= 0 && r) UseNear(run, type, ArgInt(run, 2), *r, ArgInt(run, 3), /*baseInTalk=*/false);
}

void CmdObjectCountInsideNearOwner(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    const std::optional<float> r = OwnerNearRadius(run);
    if (type < 0 || !r) return;
    int32_t count = 0;
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        const Vector3Type at = ObjectLocation(static_cast<int32_t>(i));
        count += MapObjectList[i].ObjectType == type && VectorLength(VectorSubtract(at, run.OwnerPosition)) <= *r;
    }
    if (ScriptDialogVarType* v = ArgOwnerVar(run, 2)) v->Value = float(count);
}

void CmdObjectScheduleOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    StartSchedule({ArgUpper(run, 1), ArgUpper(run, 2), ArgUpper(run, 3), ArgUpper(run, 4), ArgUpper(run, 5)},
                  OwnerObject, owner);
}

// An empty schedule name stops every schedule of the nearest object, however far it is.
void CmdObjectScheduleNear(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    const NearestObjectType n = NearestObjectOfType(type, ChoiceCentre(run));
    if (ArgEmpty(run, 2)) {
        if (n.Row < 0) return;
        for (ScheduleRunItemType& s : ActiveSchedules)
            if (s.OwnerKind == OwnerObject && s.OwnerIndex == n.Row) s.Active = 0;
        return;
    }
    if (n.Row < 0 || !(n.Distance < ArgNumber(run, 6))) return;
    // A name that matches no schedule does nothing here, whatever the delay: the empty name
    // above is this command's only way to stop the object's schedules.
    if (FindScheduleByName(ArgUpper(run, 2)) < 0) return;
    StartSchedule({ArgUpper(run, 2), ArgUpper(run, 3), ArgUpper(run, 4), ArgUpper(run, 5), ArgUpper(run, 7)},
                  OwnerObject, n.Row);
}

// An object or a character owner (the global script's runs have the player's character).
void CmdObjectProcedureOwner(ScriptRun& run) {
    if (OwnerRow(run, OwnerObject) >= 0 || OwnerRow(run, OwnerCharacter) >= 0)
        RunProcedure(ArgUpper(run, 1), run.OwnerKind, run.OwnerIndex);
}
void CmdObjectProcedureNear(ScriptRun& run) {
    const int32_t type = run.InTalk ? ArgObjectType(run, 1) : ArgObjectTypeRef(run, 1);
    const NearestObjectType n = NearestObjectOfType(type, ChoiceCentre(run));
    if (n.Row < 0 || !(n.Distance < ArgNumber(run, 3)) || FindProcedureByName(ArgUpper(run, 2)) < 0) return;
    RunProcedure(ArgUpper(run, 2), OwnerObject, n.Row);
}

const ScriptCommandEntry ObjectAnimationEntries[] = {
    {ScriptCode("OBJECT_SET_ANIMATION"), CmdObjectSetAnimation},
    {ScriptCode("OBJECT_SET_ANIMATION_NEAR"), CmdObjectSetAnimationNear},
    {ScriptCode("OBJECT_SET_ANIMATION_OWNER"), CmdObjectSetAnimationOwner},
    {ScriptCode("OBJECT_USE_NEAR"), CmdObjectUseNear},
    {ScriptCode("OBJECT_USE_OWNER"), CmdObjectUseOwner},
    {ScriptCode("OBJECT_USE_INSIDE_NEAR_OWNER"), CmdObjectUseInsideNearOwner},
    {ScriptCode("OBJECT_SCHEDULE_NEAR"), CmdObjectScheduleNear},
    {ScriptCode("OBJECT_SCHEDULE_OWNER"), CmdObjectScheduleOwner},
    {ScriptCode("OBJECT_PROCEDURE_NEAR"), CmdObjectProcedureNear},
    {ScriptCode("OBJECT_PROCEDURE_OWNER"), CmdObjectProcedureOwner},
    {ScriptCode("OBJECT_COUNT_INSIDE_NEAR_OWNER"), CmdObjectCountInsideNearOwner},
};

}  // namespace

extern constinit const ScriptFamilyType ObjectAnimationCommands = ObjectAnimationEntries;
