// The way commands of placed objects: starting an object along a way, stopping it, its
// speed, moving a way point onto an object, and switching a moving object onto another way.
// They only write the object's way-motion fields, the bindings that receive the way's Id and
// the numbers of the points reached, and its ActiveObjectList row: the object update moves
// the object along from there.
#include <algorithm>
#include <string>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRowWatch.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "script/ObjectChoice.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitShots.h"
#include "world/UnitWayMovers.h"

namespace {

const GroundWayType* WayAt(int32_t way) {
    return way >= 0 && way < static_cast<int32_t>(WayList.size()) ? &WayList[size_t(way)] : nullptr;
}

bool OnAWay(const MapObjectItemType& o) { return o.WayIndex >= 0; }
bool OffAWay(const MapObjectItemType& o) { return o.WayIndex < 0; }

// A way argument: "NEAR" names none, so the caller searches; any other text the first way of
// that name (-1 when none, and the caller searches all the same).
int32_t WayArgument(const ScriptRun& run, int32_t n) {
    const std::string_view name = ArgUpper(run, n);
    return name == "NEAR" ? -1 : FindWayByName(name);
}

// ---- Starting -------------------------------------------------------------------------

// Where each start command reads its arguments (0: it has none of that kind).
struct StartArgsType {
    bool BehindSearch;  // the owner form searches the curve behind the object
    int32_t Way, Speed, Acceleration, WayId, PointNumber, Heading, StartPoint;
};
constexpr StartArgsType MoveSpeedArgs{false, 2, 3, 4, 5, 6, 7, 8};
constexpr StartArgsType MoveSpeedNearArgs{false, 2, 3, 4, 0, 6, 7, 8};  // its argument 5 is the radius
constexpr StartArgsType MoveSpeedOwnerArgs{true, 1, 2, 3, 4, 5, 6, 7};

// A binding argument: a global variable, or for the owner form also a cell of a global array
// ("NAME:CELL" or "NAME.CELL"). Writes the value there at once and keeps where it went.
void Bind(ScriptRun& run, int32_t n, bool cells, float value, int32_t& array, int32_t& slot) {
    const std::string_view text = ArgUpper(run, n);
    if (text.empty()) return;
    if (cells) {
        std::string name, cell;
        SplitKeyValue(text, name, cell);
        if (!cell.empty()) {
            int32_t index = 0;
            if (!IsScriptInteger(cell, &index)) {
                const ScriptDialogVarType* v = FindOwnerVar(run, cell);
                index = v ? RoundFloat(v->Value) : ScriptInteger(cell, /*strict=*/false);
            }
            for (size_t a = 0; a < GlobalArrays.size(); ++a)
                if (GlobalArrays[a].Name == name) {
                    array = static_cast<int32_t>(a);
                    slot = index;
                    WriteWayBinding(array, slot, value);
                    return;
                }
            return;
        }
    }
    const int32_t row = FindGlobalVar(text);
    if (row < 0) return;
    array = -1;
    slot = row;
    WriteWayBinding(array, slot, value);
}

// The "Move" animation of the object's main model, from its start.
void PlayMoveAnimation(MapObjectItemType& o) {
    if (o.ObjectType < 0 || o.ObjectType >= static_cast<int32_t>(GroundObjectList.size())) return;
    const std::vector<int32_t>& models = GroundObjectList[size_t(o.ObjectType)].Models;
    if (models.empty() || models.front() < 0 || models.front() >= static_cast<int32_t>(Mesh.ModelLibrary.size())) return;
    const int32_t set = Mesh.FindAnimation(models.front(), "Move");
    if (set < 0) return;
    Mesh.SetAnimation(models.front(), set, /*restart=*/true);
    o.AnimationTime = 0;
}

void StartOnWay(ScriptRun& run, int32_t row, const StartArgsType& a) {
    MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    // The owner form turns the object first, whatever follows.
    if (a.BehindSearch && !ArgEmpty(run, a.Heading)) o->HeadingOffset = ArgNumber(run, a.Heading);

    const int32_t named = WayArgument(run, a.Way);
    const Vector3Type location = ObjectLocation(row);
    WayStartType start = a.BehindSearch
                             ? NearestSampleBehind(location, WayHeading(o->Direction, o->HeadingOffset), named)
                             : NearestWayPoint(location, named);
    if (!ArgEmpty(run, a.StartPoint)) start.Point = ArgInt(run, a.StartPoint);
    const GroundWayType* way = WayAt(start.Way);
    if (!way || o->WayIndex >= 0) return;
    // A start point that is not a point of the way would leave the motion nothing to head for.
    if (start.Point < 0 || start.Point >= static_cast<int32_t>(way->Points.size())) return;

    o->PreviousWay = o->WayIndex;
    o->WayIndex = start.Way;
    o->PreviousWayPoint = o->WayPointIndex;
    o->WayPointIndex = start.Point;
    o->WaySpeed = o->SegmentDistance = o->SegmentPosition = 0;
    o->WayIdArray = o->WayPointArray = o->WayIdSlot = o->WayPointSlot = -1;
    if (!a.BehindSearch) o->HeadingOffset = 0;
    o->WayTargetSpeed = o->WayBaseTargetSpeed = ArgNumber(run, a.Speed);
    o->WayAcceleration = ArgNumber(run, a.Acceleration);

    if (a.WayId > 0) Bind(run, a.WayId, a.BehindSearch, float(way->Id), o->WayIdArray, o->WayIdSlot);
    Bind(run, a.PointNumber, a.BehindSearch, float(way->Points[size_t(start.Point)].UserNumber),
         o->WayPointArray, o->WayPointSlot);
    if (!a.BehindSearch && !ArgEmpty(run, a.Heading)) o->HeadingOffset = ArgNumber(run, a.Heading);
    PlayMoveAnimation(*o);
    EnterActiveObject(row);
}

// OBJECT_MOVE_SPEED: the first object of the type; in a conversation the first one on no way.
void CmdObjectMoveSpeed(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    StartOnWay(run, run.InTalk ? FirstObjectOfTypeWhere(type, OffAWay) : FirstObjectOfType(type), MoveSpeedArgs);
}

// OBJECT_MOVE_SPEED_NEAR: the nearest object of the type on no way, strictly within the radius.
void CmdObjectMoveSpeedNear(ScriptRun& run) {
    const NearestObjectType n = NearestObjectOfTypeWhere(ArgObjectType(run, 1), ChoiceCentre(run), OffAWay);
    if (n.Row >= 0 && n.Distance < ArgNumber(run, 5)) StartOnWay(run, n.Row, MoveSpeedNearArgs);
}

void CmdObjectMoveSpeedOwner(ScriptRun& run) { StartOnWay(run, OwnerObjectRow(run), MoveSpeedOwnerArgs); }

// ---- Stopping and speed ---------------------------------------------------------------

void StopOnWay(int32_t row) {
    MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    o->PreviousWay = o->WayIndex;
    o->WayIndex = -1;
    o->PreviousWayPoint = o->WayPointIndex;
    o->WayPointIndex = -1;
    o->WaySpeed = o->WayTargetSpeed = o->WayBaseTargetSpeed = o->HeadingOffset = 0;
    o->WayAcceleration = o->WayBaseAcceleration = o->SegmentDistance = o->SegmentPosition = 0;
    o->WayIdArray = o->WayPointArray = o->WayIdSlot = o->WayPointSlot = -1;
    for (ActiveObjectItemType& active : ActiveObjectList)
        if (active.ObjectIndex == row) {
            active.Active = 0;
            break;
        }
}

void CmdObjectMoveStop(ScriptRun& run) { StopOnWay(FirstObjectOfTypeWhere(ArgObjectType(run, 1), OnAWay)); }

void CmdObjectMoveStopNear(ScriptRun& run) {
    const NearestObjectType n = NearestObjectOfTypeWhere(ArgObjectType(run, 1), ChoiceCentre(run), OnAWay);
    if (n.Row >= 0 && n.Distance < ArgNumber(run, 2)) StopOnWay(n.Row);
}

void CmdObjectMoveStopOwner(ScriptRun& run) { StopOnWay(OwnerObjectRow(run)); }

// A ramp runs toward its target: the acceleration takes the sign of the way there.
void AlignAcceleration(MapObjectItemType& o) {
    const auto sign = [](float x) { return x >= 0 ? 1 : -1; };
    if (sign(o.WayAcceleration) == sign(o.WayTargetSpeed - o.WaySpeed)) return;
    o.WayAcceleration = -o.WayAcceleration;
    o.WayBaseAcceleration = o.WayAcceleration;
}

void CmdObjectChangeSpeed(ScriptRun& run) {
    MapObjectItemType* o = MapObjectRow(FirstObjectOfTypeWhere(ArgObjectType(run, 1), OnAWay));
    if (!o) return;
    o->WayTargetSpeed = o->WayBaseTargetSpeed = ArgNumber(run, 2);
    o->WayAcceleration = ArgNumber(run, 3);
    AlignAcceleration(*o);
}

void CmdObjectChangeSpeedOwner(ScriptRun& run) {
    MapObjectItemType* o = MapObjectRow(OwnerObjectRow(run));
    if (!o) return;
    o->WayTargetSpeed = o->WayBaseTargetSpeed = ArgNumberOrVar(run, 1);
    o->WayAcceleration = ArgNumberOrVar(run, 2);
    if (!IsScriptNumber(ArgText(run, 2)) && ArgOwnerVar(run, 2)) o->WayBaseAcceleration = o->WayAcceleration;
    AlignAcceleration(*o);
}

void CmdObjectGetSpeedOwner(ScriptRun& run) {
    const MapObjectItemType* o = MapObjectRow(OwnerObjectRow(run));
    ScriptDialogVarType* v = o ? ArgOwnerVar(run, 1) : nullptr;
    if (v) v->Value = o->WaySpeed;
}

void CmdObjectSetSpeedOwner(ScriptRun& run) {
    MapObjectItemType* o = MapObjectRow(OwnerObjectRow(run));
    if (o) o->WaySpeed = ArgNumberOrVar(run, 1);
}

// WAY_POINT_OBJECT_NEAR: a point of a way onto the nearest object of a type within the
// radius (a later object winning a tie); the curve through it is not drawn again.
void CmdWayPointObjectNear(ScriptRun& run) {
    const int32_t way = FindWayByName(ArgUpper(run, 1));
    if (way < 0) return;
    const int32_t point = ArgInt(run, 2);
    if (point < 0 || point >= static_cast<int32_t>(WayList[size_t(way)].Points.size())) return;
    const int32_t type = ArgObjectType(run, 3);
    if (type < 0) return;
    const NearestObjectType n =
        NearestObjectOfTypeLastOnTie(type, ChoiceCentre(run), float(ArgInt(run, 4)), /*qualifies=*/nullptr);
    if (n.Row >= 0) WayList[size_t(way)].Points[size_t(point)].Position = ObjectLocation(n.Row);
}

// ---- Switching ------------------------------------------------------------------------

// The nearest curve sample of the searched segments: segment, sample and distance.
struct SampleHitType {
    int32_t Segment = 0, Sample = 0;
    float Distance = 0;
};

float SampleDistance(const Vector3Type& location, const WayPointType& point, int32_t sample) {
    return VectorLength(VectorSubtract(location, point.Samples[size_t(sample)]));
}

// Puts the object at the nearest sample of way `way` and raises its way-point event. The
// owner form searches only behind the object and keeps it off the segment it just ended.
void SwitchOntoWay(int32_t row, int32_t way, bool ownerForm) {
    MapObjectItemType* o = MapObjectRow(row);
    const GroundWayType* w = WayAt(way);
    // A way of one point has no curve to go on along.
    if (!o || !w || w->Points.size() < 2) return;
    const int32_t n = static_cast<int32_t>(w->Points.size());
    const int32_t oldPreviousWay = o->PreviousWay, oldPreviousPoint = o->PreviousWayPoint;
    const int32_t oldWay = o->WayIndex, oldPoint = o->WayPointIndex;
    o->PreviousWay = o->WayIndex;
    o->WayIndex = way;

    int32_t lastSegment = n - 2;
    if (ownerForm && ((way == oldPreviousWay && oldPreviousPoint >= n - 1 && oldWay < 0) ||
                      (way == oldWay && oldPoint < n - 2)))
        lastSegment = n - 3;
    const Vector3Type location = ObjectLocation(row);
    const Vector3Type heading = WayHeading(o->Direction, o->HeadingOffset);
    SampleHitType best{0, 0, SampleDistance(location, w->Points[0], 0)};
    for (int32_t k = 0; k <= lastSegment; ++k)
        for (int32_t s = 1; s <= 99; ++s) {
            const WayPointType& p = w->Points[size_t(k)];
            const float d = SampleDistance(location, p, s);
            if (d < best.Distance && (!ownerForm || SampleBehind(location, p.Samples[size_t(s)], heading)))
                best = {k, s, d};
        }

    const WayPointType& p = w->Points[size_t(best.Segment)];
    int32_t neighbour = best.Sample + 1;
    if (!ownerForm && best.Sample > 0 &&
        SampleDistance(location, p, best.Sample - 1) <= SampleDistance(location, p, best.Sample + 1))
        neighbour = best.Sample - 1;
    const float dn = SampleDistance(location, p, neighbour);
    // On two samples that coincide there is nothing between them: the object stays on the first.
    const float f = best.Distance + dn > 0 ? best.Distance / (best.Distance + dn) : 0;
    const int32_t lo = std::min(best.Sample, neighbour);
    o->PreviousWayPoint = o->WayPointIndex;
    o->WayPointIndex = best.Segment + 1;
    o->SegmentPosition = float(lo) / 100 + f / 100;
    o->SegmentDistance = p.Lengths[size_t(lo)] + (p.Lengths[size_t(lo) + 1] - p.Lengths[size_t(lo)]) * f;
    WriteWayBinding(o->WayIdArray, o->WayIdSlot, float(w->Id));
    WriteWayBinding(o->WayPointArray, o->WayPointSlot, float(w->Points[size_t(o->WayPointIndex)].UserNumber));

    // Each handler may delete the object or a row before it (the object moves up a row) or
    // load another world: every step after one finds the object by where it stands now.
    const WatchedObject object(row);
    RunObjectEvent(o->ObjectType, ObjectEventWayPoint, row);
    o = MapObjectRow(object.Row());
    if (!o) return;
    o->WayCollisionCheck = true;
    if (o->LinkKind == 0) CheckWayCollisionAhead(object.Row());
    if (object.Row() >= 0) CheckWayContact(object.Row());
}

// OBJECT_SWITCH_WAY: the first object of the type on a way, onto the named way.
void CmdObjectSwitchWay(ScriptRun& run) {
    const int32_t row = FirstObjectOfTypeWhere(ArgObjectType(run, 1), OnAWay);
    MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    // A conversation takes the turn from an empty argument too, as 0.
    if (run.InTalk || !ArgEmpty(run, 3)) o->HeadingOffset = ArgNumber(run, 3);
    const int32_t way = FindWayByName(ArgUpper(run, 2));
    if (way < 0) return;
    o->HeadingOffset = ArgNumber(run, 3);
    SwitchOntoWay(row, way, /*ownerForm=*/false);
}

// OBJECT_SWITCH_WAY_OWNER: the owner, onto the named way or the way of the nearest sample
// behind it.
void CmdObjectSwitchWayOwner(ScriptRun& run) {
    const int32_t row = OwnerObjectRow(run);
    MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    if (!ArgEmpty(run, 2)) o->HeadingOffset = ArgNumber(run, 2);
    int32_t way = WayArgument(run, 1);
    if (way < 0) way = NearestSampleBehind(ObjectLocation(row), WayHeading(o->Direction, o->HeadingOffset), -1).Way;
    if (way >= 0) SwitchOntoWay(row, way, /*ownerForm=*/true);
}

const ScriptCommandEntry ObjectWayEntries[] = {
    {ScriptCode("OBJECT_MOVE_SPEED"), CmdObjectMoveSpeed},
    {ScriptCode("OBJECT_MOVE_SPEED_NEAR"), CmdObjectMoveSpeedNear},
    {ScriptCode("OBJECT_MOVE_SPEED_OWNER"), CmdObjectMoveSpeedOwner},
    {ScriptCode("OBJECT_MOVE_STOP"), CmdObjectMoveStop},
    {ScriptCode("OBJECT_MOVE_STOP_NEAR"), CmdObjectMoveStopNear},
    {ScriptCode("OBJECT_MOVE_STOP_OWNER"), CmdObjectMoveStopOwner},
    {ScriptCode("OBJECT_CHANGE_SPEED"), CmdObjectChangeSpeed},
    {ScriptCode("OBJECT_CHANGE_SPEED_OWNER"), CmdObjectChangeSpeedOwner},
    {ScriptCode("OBJECT_GET_SPEED_OWNER"), CmdObjectGetSpeedOwner},
    {ScriptCode("OBJECT_SET_SPEED_OWNER"), CmdObjectSetSpeedOwner},
    {ScriptCode("WAY_POINT_OBJECT_NEAR"), CmdWayPointObjectNear},
    {ScriptCode("OBJECT_SWITCH_WAY"), CmdObjectSwitchWay},
    {ScriptCode("OBJECT_SWITCH_WAY_OWNER"), CmdObjectSwitchWayOwner},
};

}  // namespace

extern constinit const ScriptFamilyType ObjectWayCommands = ObjectWayEntries;
