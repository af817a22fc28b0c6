// Way mover collisions.
#include "world/UnitWayMovers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "graphics/UnitMesh.h"
#include "world/UnitEventHooks.h"
#include "world/UnitGrid.h"

namespace {

constexpr uint8_t LinkBehind = 3;

// A mover with a way and a way point on it.
const GroundWayType* WayOf(const MapObjectItemType& o) {
    if (o.WayIndex < 0 || o.WayIndex >= int32_t(WayList.size())) return nullptr;
    const GroundWayType& w = WayList[size_t(o.WayIndex)];
    if (o.WayPointIndex < 0 || o.WayPointIndex >= int32_t(w.Points.size())) return nullptr;
    return &w;
}

Vector3Type Centre(const MapObjectItemType& o) {
    return Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
}

Vector3Type Heading(const MapObjectItemType& o, const GroundWayType& way) {
    return VectorNormalize(VectorSubtract(way.Points[size_t(o.WayPointIndex)].Position, Centre(o)));
}

bool Reaches(int32_t from, int32_t to) {
    // The step bound ends a chain that loops.
    for (size_t steps = 0; MapObjectRow(from) && steps <= MapObjectList.size(); ++steps) {
        const MapObjectItemType& o = MapObjectList[size_t(from)];
        if (o.LinkKind != LinkBehind) return false;
        from = o.LinkIndex;
        if (from == to) return true;
    }
    return false;
}

void ReportCollision(int32_t index, int32_t other) {
    MapObjectItemType& a = MapObjectList[size_t(index)];
    const MapObjectItemType& o = MapObjectList[size_t(other)];
    if (a.ObjectType < 0 || a.ObjectType >= int32_t(GroundObjectList.size())) return;
    ScriptVarType& vars = *GroundObjectList[size_t(a.ObjectType)].Vars;
    const bool otherTyped = o.ObjectType >= 0 && o.ObjectType < int32_t(GroundObjectList.size());
    if (vars.size() > 0)
        vars[0].Value = otherTyped ? float(GroundObjectList[size_t(o.ObjectType)].TypeNumber) : 0.0f;
    if (vars.size() > 1) vars[1].Value = VectorDot(a.Direction, o.Direction);
}

void Raise(int32_t index, int32_t event) {
    RaiseObjectScriptEvent(MapObjectList[size_t(index)].ObjectType, event, index);
}

constexpr float NoModel = -1;  // a model's half length is never negative

// The larger z extent of a type's first model, unscaled; NoModel when it has none.
float ModelHalfLength(const ObjectItemType& t) {
    if (t.Models.empty()) return NoModel;
    float b[6] = {};
    Mesh.GetMeshBounds(t.Models[0], /*transformed=*/false, b);
    return std::max(std::fabs(b[4]), std::fabs(b[5]));
}

// Half the mover's length along its direction: the larger z extent of its display model.
float HalfLength(const MapObjectItemType& o) {
    if (o.DisplayType < 0 || o.DisplayType >= int32_t(GroundObjectList.size())) return 0;
    const float half = ModelHalfLength(GroundObjectList[size_t(o.DisplayType)]);
    return half == NoModel ? 0 : half * o.Scale;
}

// HalfLength over many movers in a walk that changes no model: each display type's half
// length is read from its model once (a few types kept at a time) while the walk lasts.
class HalfLengthMemo {
  public:
    float Of(const MapObjectItemType& o) {
        if (o.DisplayType < 0 || o.DisplayType >= int32_t(GroundObjectList.size())) return 0;
        KeptType& kept = kept_[size_t(o.DisplayType) % std::size(kept_)];
        if (kept.Type != o.DisplayType) kept = {o.DisplayType, ModelHalfLength(GroundObjectList[size_t(o.DisplayType)])};
        return kept.Half == NoModel ? 0 : kept.Half * o.Scale;
    }

  private:
    struct KeptType {
        int32_t Type = -1;
        float Half = NoModel;
    };
    KeptType kept_[16];
};

}  // namespace

bool WayMoversLinked(int32_t a, int32_t b) { return Reaches(a, b) || Reaches(b, a); }

void CheckWayCollisionAhead(int32_t index) {
    if (!MapObjectRow(index)) return;
    {
        const MapObjectItemType& a = MapObjectList[size_t(index)];
        if (!a.WayCollisionCheck || a.WayTargetSpeed <= 0 || !WayOf(a)) return;
    }
    for (size_t row = 0; row < ActiveObjectList.size(); ++row) {
        const ActiveObjectItemType active = ActiveObjectList[row];
        const int32_t other = active.ObjectIndex;
        if (!active.Active || other == index || !MapObjectRow(other)) continue;
        const MapObjectItemType& a = MapObjectList[size_t(index)];
        const MapObjectItemType& o = MapObjectList[size_t(other)];
        const GroundWayType* wayA = WayOf(a);
        const GroundWayType* wayO = WayOf(o);
        if (!wayA || !wayO) continue;

        const Vector3Type p = Centre(a);
        const int32_t lastA = int32_t(wayA->Points.size()) - 1, lastO = int32_t(wayO->Points.size()) - 1;
        // From the point it heads for on to the first point after it that lies beyond the
        // look-ahead (or the last point): the one after is taken however far the first is.
        const int32_t j = a.WayPointIndex;
        int32_t k = j;
        do
            k = std::min(k + 1, lastA);
        while (k < lastA && VectorDistance(wayA->Points[size_t(k)].Position, p) < WayLookAhead);

        bool meet = false;
        for (int32_t q = j; q <= k && !meet; ++q)
            for (int32_t m = std::max(0, o.WayPointIndex - 2); m <= o.WayPointIndex + 1 && !meet; ++m) {
                const int32_t held = std::min(m, lastO);
                meet = VectorDistance(wayA->Points[size_t(q)].Position, wayO->Points[size_t(held)].Position) <
                       WayPointMatch;
            }
        if (!meet || WayMoversLinked(index, other)) continue;

        const Vector3Type hA = Heading(a, *wayA), hO = Heading(o, *wayO);
        if (VectorDot(hA, hO) >= 0 && VectorDot(VectorAdd(hA, hO), VectorSubtract(p, Centre(o))) >= 0)
            continue;  // A is ahead of O
        MapObjectItemType& brake = MapObjectList[size_t(index)];
        brake.WayAcceleration = brake.WayBaseAcceleration = WayBrakeAcceleration;
        brake.WayTargetSpeed = brake.WayBaseTargetSpeed = WayBrakeSpeed;
        ReportCollision(index, other);
        const int32_t after = RaisePlacedObjectEvent(index, ObjectEventWayCollision);
        if (after >= 0) MapObjectList[size_t(after)].WayCollisionCheck = false;
        return;
    }
}

namespace {

// What the contact test keeps between calls: the largest reach (half length times the
// length of the direction, at least 1 as the way step makes it) of any active row's object,
// and the active rows by object, for finding the movers near a mover in the grid and taking
// them in ActiveObjectList's order.
struct MoverReachType {
    bool Known = false;
    uint32_t Scripts = 0, Map = 0;
    uint64_t Types = 0;  // ObjectChoiceGeneration: a display type changed in place changes a reach
    size_t ActiveRows = 0, Objects = 0;
    float Largest = 0;
    std::vector<std::pair<int32_t, int32_t>> RowsByObject;  // (object, active row), sorted
};
MoverReachType MoverReach;

const MoverReachType& KeptMoverReach() {
    MoverReachType& k = MoverReach;
    if (k.Known && k.Scripts == ScriptRunCount && k.Map == MapGeneration && k.Types == ObjectChoiceGeneration() &&
        k.ActiveRows == ActiveObjectList.size() && k.Objects == MapObjectList.size())
        return k;
    k.Known = true;
    k.Scripts = ScriptRunCount, k.Map = MapGeneration, k.Types = ObjectChoiceGeneration();
    k.ActiveRows = ActiveObjectList.size(), k.Objects = MapObjectList.size();
    k.Largest = 0;
    k.RowsByObject.clear();
    HalfLengthMemo halves;
    for (size_t row = 0; row < ActiveObjectList.size(); ++row) {
        const int32_t object = ActiveObjectList[row].ObjectIndex;
        if (!MapObjectRow(object)) continue;
        k.RowsByObject.push_back({object, int32_t(row)});
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        const float reach = std::fabs(halves.Of(o)) * std::max(VectorLength(o.Direction), 1.0f);
        // A reach that is not a number never comes into contact (its distances are not numbers).
        if (!std::isnan(reach)) k.Largest = std::max(k.Largest, reach);
    }
    std::sort(k.RowsByObject.begin(), k.RowsByObject.end());
    return k;
}

// The first active row of `object`, ActiveObjectList.size() when it has none.
size_t FirstActiveRow(const MoverReachType& k, int32_t object) {
    auto at = std::lower_bound(k.RowsByObject.begin(), k.RowsByObject.end(), std::pair<int32_t, int32_t>{object, -1});
    for (; at != k.RowsByObject.end() && at->first == object; ++at)
        if (ActiveObjectList[size_t(at->second)].Active) return size_t(at->second);
    return ActiveObjectList.size();
}

constexpr int32_t MaxContactCells = 1024;  // a wider search walks the active rows instead

}  // namespace

void ForgetWayMoverReach() { MoverReach.Known = false; }

void CheckWayContact(int32_t index) {
    if (!MapObjectRow(index)) return;
    const MapObjectItemType& a = MapObjectList[size_t(index)];
    const GroundWayType* wayA = WayOf(a);
    if (a.WayTargetSpeed <= 0 || !wayA) return;
    // Nothing below changes the mover before it stops and returns.
    const float halfA = HalfLength(a);
    const Vector3Type p = Centre(a), hA = Heading(a, *wayA);
    HalfLengthMemo halves;
    // Whether `other` (an active row's object) touches the mover from ahead.
    auto touches = [&](int32_t other) {
        const MapObjectItemType& o = MapObjectList[size_t(other)];
        if (other == index || !WayOf(o)) return false;
        const Vector3Type c = Centre(o);
        const Vector3Type between = Vector3(c.x - p.x, c.y - p.y, c.z - p.z);
        // The other lies ahead: along the heading from the mover (a coincident one counts as
        // lying along +z, as its direction normalises). The distance is positive exactly when
        // its square is positive and finite (VectorLength reads a fault as 0), so about half
        // the movers are passed over here without a root.
        const float squared = between.x * between.x + between.y * between.y + between.z * between.z;
        const bool apartSome = squared > 0 && squared <= std::numeric_limits<float>::max();
        const float along = hA.x * between.x + hA.y * between.y + hA.z * between.z;
        if (!(apartSome ? along > 0 : hA.z > 0)) return false;
        const float apart = VectorLength(between);
        const float halfO = halves.Of(o);
        // No end of one lies within the contact distance of an end of the other when the
        // centres are farther apart than both reaches and that distance: most pairs stop here.
        const float reach =
            std::fabs(halfA) * VectorLength(a.Direction) + std::fabs(halfO) * VectorLength(o.Direction);
        if (apart >= reach + WayContactDistance || WayMoversLinked(index, other)) return false;
        const Vector3Type ends[2] = {VectorAdd(p, VectorScale(a.Direction, halfA)),
                                     VectorSubtract(p, VectorScale(a.Direction, halfA))};
        const Vector3Type otherEnds[2] = {VectorAdd(c, VectorScale(o.Direction, halfO)),
                                          VectorSubtract(c, VectorScale(o.Direction, halfO))};
        const float da = std::min(VectorDistance(c, ends[0]), VectorDistance(c, ends[1]));
        const float db = std::min(VectorDistance(c, otherEnds[0]), VectorDistance(c, otherEnds[1]));
        float e = VectorDistance(ends[0], otherEnds[0]);
        for (const Vector3Type& x : ends)
            for (const Vector3Type& y : otherEnds) e = std::min(e, VectorDistance(x, y));
        return da < db && e < WayContactDistance;
    };

    // The other's centre must lie within both reaches and the contact distance: only the
    // movers filed in the cells of that square can touch (their movers keep them filed where
    // they stand). A square that leaves the map (rows off it are filed nowhere) or spans
    // many cells is searched by the walk of every active row instead.
    int32_t touched = -1;
    const MoverReachType& kept = KeptMoverReach();
    const float r = std::fabs(halfA) * VectorLength(a.Direction) + kept.Largest + WayContactDistance;
    const int32_t left = GetCellX(p.x - r, 0), right = GetCellX(p.x + r, 0);
    const int32_t top = GetCellY(0, p.z + r), bottom = GetCellY(0, p.z - r);
    const bool onMap = std::isfinite(r) && left >= 0 && top >= 0 && right < MapWidth && bottom < MapHeight;
    if (onMap && int64_t(right - left + 1) * int64_t(bottom - top + 1) <= MaxContactCells) {
        std::vector<std::pair<size_t, int32_t>> near;  // (first active row, object)
        for (int32_t row = top; row <= bottom; ++row)
            for (int32_t column = left; column <= right; ++column)
                for (const int32_t object : MapObjectCells[CellIndex(column, row)])
                    if (const size_t first = FirstActiveRow(kept, object);
                        first < ActiveObjectList.size() && MapObjectRow(object))
                        near.push_back({first, object});
        std::sort(near.begin(), near.end());
        for (const auto& [first, object] : near)
            if (touches(object)) {
                touched = object;
                break;
            }
    } else {
        for (size_t row = 0; row < ActiveObjectList.size() && touched < 0; ++row) {
            const ActiveObjectItemType active = ActiveObjectList[row];
            if (active.Active && MapObjectRow(active.ObjectIndex) && touches(active.ObjectIndex))
                touched = active.ObjectIndex;
        }
    }
    if (touched < 0) return;

    MapObjectItemType& stop = MapObjectList[size_t(index)];
    stop.WayAcceleration = stop.WayBaseAcceleration = WayStopAcceleration;
    stop.WayTargetSpeed = stop.WayBaseTargetSpeed = 0;
    stop.WaySpeed = 0;
    ReportCollision(index, touched);
    const int32_t after = RaisePlacedObjectEvent(index, ObjectEventWayContact);
    if (after >= 0) Raise(after, ObjectEventWayStop);
}

// ---- The curve of a way --------------------------------------------------------------

Vector3Type WayCurvePoint(const GroundWayType& way, int32_t segment, float t) {
    if (segment < 0 || segment + 1 >= int32_t(way.Points.size())) return Vector3Type{};
    const WayPointType& from = way.Points[size_t(segment)];
    const WayPointType& to = way.Points[size_t(segment) + 1];
    const Vector3Type p0 = from.Position, p1 = VectorAdd(from.Position, from.HandleOut);
    const Vector3Type p2 = VectorAdd(to.Position, to.HandleIn), p3 = to.Position;
    const float s = 1.0f - t;
    const float a = s * s * s, b = 3 * t * s * s, c = 3 * t * t * s, d = t * t * t;
    return Vector3(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y,
                   a * p0.z + b * p1.z + c * p2.z + d * p3.z);
}

// ---- Starting and switching a mover ---------------------------------------------------

Vector3Type WayHeading(const Vector3Type& direction, float headingOffset) {
    const Vector3Type d = VectorNormalize(direction);
    const Vector3Type axis = VectorCross(VectorCross(d, Vector3(0, 1, 0)), d);
    return VectorNormalize(VectorRotateAxis(direction, axis, headingOffset * std::numbers::pi_v<float> / 180));
}

bool SampleBehind(const Vector3Type& location, const Vector3Type& sample, const Vector3Type& heading) {
    return VectorDot(VectorNormalize(VectorSubtract(location, sample)), heading) > 0;
}

WayStartType NearestWayPoint(const Vector3Type& from, int32_t way) {
    const bool one = way >= 0 && way < int32_t(WayList.size());
    WayStartType best;
    if (one) best.Way = way;
    float bestDistance = 0;
    bool found = false;
    const int32_t first = one ? way : 0, last = one ? way : int32_t(WayList.size()) - 1;
    for (int32_t w = first; w <= last; ++w) {
        const std::vector<WayPointType>& points = WayList[size_t(w)].Points;
        for (size_t p = 0; p + 1 < points.size(); ++p) {
            const float d = VectorDistance(from, points[p].Position);
            if (found && !(d < bestDistance)) continue;
            best = {w, int32_t(p)};
            bestDistance = d;
            found = true;
        }
    }
    return best;
}

WayStartType NearestSampleBehind(const Vector3Type& location, const Vector3Type& heading, int32_t way) {
    const bool one = way >= 0 && way < int32_t(WayList.size());
    WayStartType best;
    if (one) best.Way = way;
    float bestDistance = 0;
    bool found = false;
    const int32_t first = one ? way : 0;
    const int32_t last = one ? way : std::min(ForwardWayHigh, int32_t(WayList.size()) - 1);
    for (int32_t w = first; w <= last; ++w) {
        const std::vector<WayPointType>& points = WayList[size_t(w)].Points;
        for (size_t p = 0; p + 1 < points.size(); ++p)
            for (const Vector3Type& sample : points[p].Samples) {
                if (!SampleBehind(location, sample, heading)) continue;
                const float d = VectorDistance(location, sample);
                if (found && !(d < bestDistance)) continue;
                best = {w, int32_t(p) + 1};
                bestDistance = d;
                found = true;
            }
    }
    return best;
}

void WriteWayBinding(int32_t array, int32_t slot, float value) {
    if (slot < 0) return;
    if (array < 0) {
        if (slot < int32_t(GlobalVars.size())) GlobalVars[size_t(slot)].Value = value;
        return;
    }
    if (array >= int32_t(GlobalArrays.size())) return;
    std::vector<float>& cells = GlobalArrays[size_t(array)].Values;
    if (slot < int32_t(cells.size())) cells[size_t(slot)] = value;
}
