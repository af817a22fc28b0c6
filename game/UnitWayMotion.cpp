// Map objects moving on ways.
#include "game/UnitWayMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "game/UnitAmbient.h"
#include "game/UnitMotion.h"
#include "game/UnitPlayer.h"
#include "script/UnitEvents.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"
#include "world/UnitWayMovers.h"

namespace {

// Which of the type's four move sounds a mover offers.
constexpr size_t MoveSoundSpeedingUp = 0, MoveSoundAtSpeed = 1, MoveSoundSlowingDown = 2, MoveSoundStanding = 3;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
Vector3Type Centre(const MapObjectItemType& o) {
    return Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
}

// Where the distance `distance` lies on segment `segment` of the way, as a curve parameter
// from the running sample lengths; false when the segment is used up.
bool SegmentParameter(const GroundWayType& way, int32_t segment, float distance, float& parameter) {
    const std::array<float, WaySampleCount>& lengths = way.Points[size_t(segment)].Lengths;
    for (size_t i = 1; i < lengths.size(); ++i) {
        if (!(distance < lengths[i])) continue;
        const size_t j = i - 1;
        const float span = lengths[i] - lengths[j];
        const float f = span > 0 ? std::clamp((distance - lengths[j]) / span, 0.0f, 1.0f) : 0.0f;
        parameter = (float(j) + f) / float(WaySampleCount - 1);
        return true;
    }
    return false;
}

// One frame of one mover. The watched row follows the object through every handler; each
// step reads the object and its way afresh.
class WayStep {
  public:
    WayStep(int32_t object, const Vector3Type& startPosition, float startHeight)
        : Object(object), P0(startPosition), E0(startHeight), Dt(TimeScale / float(NominalFrameRate)) {}

    int32_t Run() {
        if (!Alive() || !Way()) return Row();
        if (!Ramp()) return -1;
        if (Way() && O().WayPointIndex < 0) {
            O().PreviousWayPoint = O().WayPointIndex;
            O().WayPointIndex = 0;
        }
        // The object's own type steers it; the models it is drawn with play no part.
        const ObjectItemType* own = ObjectTypeRow(O().ObjectType);
        if (own && own->Kind == ObjectKindSteered) {
            Steer();
        } else {
            if (!Travel()) return -1;
            if (!Keep()) return -1;
        }
        return Tail() ? Row() : -1;
    }

  private:
    WatchedObject Object;
    Vector3Type P0;
    float E0;
    float Dt;

    int32_t Row() const { return Object.Row(); }
    bool Alive() const { return Object.Row() >= 0; }
    MapObjectItemType& O() const { return MapObjectList[size_t(Object.Row())]; }
    // The object's way with the point it heads for on it; nullptr when it has none.
    const GroundWayType* Way() const {
        const MapObjectItemType& o = O();
        if (o.WayIndex < 0 || o.WayIndex >= int32_t(WayList.size())) return nullptr;
        const GroundWayType& w = WayList[size_t(o.WayIndex)];
        if (w.Points.empty() || o.WayPointIndex >= int32_t(w.Points.size())) return nullptr;
        return &w;
    }
    int32_t High() const { return int32_t(Way()->Points.size()) - 1; }
    bool Raise(int32_t event) {
        RunObjectEvent(O().ObjectType, event, Row());
        return Alive();
    }
    // Writes the number of point k of the way where the start bound the point numbers.
    void ReportPoint(int32_t k) const {
        const GroundWayType* w = Way();
        const MapObjectItemType& o = O();
        if (o.WayIndex < 0 || o.WayIndex >= int32_t(WayList.size())) return;
        const std::vector<WayPointType>& points = w ? w->Points : WayList[size_t(o.WayIndex)].Points;
        if (k < 0 || k >= int32_t(points.size())) return;
        WriteWayBinding(o.WayPointArray, o.WayPointSlot, float(points[size_t(k)].UserNumber));
    }

    // The speed ramp toward the target speed, with the start and stop events.
    bool Ramp() {
        MapObjectItemType& o = O();
        const bool still = o.WaySpeed == 0;
        if (o.WayAcceleration == 0)
            o.WaySpeed = o.WayTargetSpeed;
        else
            o.WaySpeed += std::fabs(o.WayAcceleration) * Sign(o.WayTargetSpeed - o.WaySpeed) * Dt;
        // A ramp that lands exactly on its target ends like one that passes it; otherwise a
        // mover braking to a standstill in whole steps would never stop.
        bool stopped = false;
        if ((o.WayAcceleration > 0 && o.WaySpeed >= o.WayTargetSpeed) ||
            (o.WayAcceleration < 0 && o.WaySpeed <= o.WayTargetSpeed)) {
            stopped = o.WayAcceleration < 0;
            o.WaySpeed = o.WayTargetSpeed;
            o.WayAcceleration = o.WayBaseAcceleration = 0;
        }
        const bool started = still && o.WaySpeed > 0;
        if (stopped && !Raise(ObjectEventWayStop)) return false;
        if (started && !Raise(ObjectEventWayStart)) return false;
        return true;
    }

    // The end of the way: the handler may send the object on along another way; otherwise
    // it stands. `fromApproach` also lets the heading offset and the bindings go.
    bool EndWay(bool fromApproach) {
        MapObjectItemType& o = O();
        o.PreviousWay = o.WayIndex;
        o.WayIndex = -1;
        if (!Raise(ObjectEventWayEnd)) return false;
        MapObjectItemType& e = O();
        if (e.WayIndex != -1) return true;
        e.PreviousWayPoint = e.WayPointIndex;
        e.WayPointIndex = -1;
        e.WaySpeed = e.WayTargetSpeed = e.WayBaseTargetSpeed = 0;
        e.WayAcceleration = e.WayBaseAcceleration = 0;
        e.SegmentDistance = e.SegmentPosition = 0;
        if (fromApproach) {
            e.HeadingOffset = 0;
            e.WayIdArray = e.WayPointArray = e.WayIdSlot = e.WayPointSlot = -1;
            e.WayCollisionCheck = true;
        }
        return true;
    }

    // Kind 10: driven straight ahead and steered toward the point it heads for, banking
    // into the turn and levelling out again; it never reaches its point by itself.
    void Steer() {
        if (!Way()) return;
        MapObjectItemType& o = O();
        const Vector3Type target = Way()->Points[size_t(o.WayPointIndex)].Position;
        o.Position = VectorAdd(o.Position, VectorScale(o.Direction, o.WaySpeed * Dt));
        const Vector3Type toward = VectorHorizontal(VectorSubtract(target, Centre(o)));
        const float e = VectorLength(toward);
        const Vector3Type u = VectorNormalize(toward);
        float s = VectorDot(o.Direction, VectorCross(u, VerticalAxis));
        if (e > 0 && 0.5f * o.WaySpeed < e) s *= 0.5f * o.WaySpeed / e;
        s = std::clamp(s, -SteerTurnRate * Dt, SteerTurnRate * Dt);
        o.Direction = VectorNormalize(VectorHorizontal(VectorRotateAxis(o.Direction, VerticalAxis, s)));
        o.Up = VectorNormalize(VectorRotateAxis(o.Up, VerticalAxis, s));
        if (o.Up.y > BankLimit) o.Up = VectorRotateAxis(o.Up, o.Direction, -s);
        const float level = 1 - LevellingRate * Dt;
        o.Up = VectorNormalize(Vector3(o.Up.x * level, o.Up.y * (1 + LevellingRate * Dt), o.Up.z * level));
    }

    // The approach to the first point, the run along the curve, the ground and the heading.
    bool Travel() {
        Vector3Type p = Centre(O());
        if (Way() && O().WayPointIndex == 0) {
            MapObjectItemType& o = O();
            const Vector3Type first = Way()->Points[0].Position;
            float step = o.WaySpeed * Dt;
            if (o.WayTargetSpeed > 0 && o.WayBaseTargetSpeed > 0) step *= o.WayTargetSpeed / o.WayBaseTargetSpeed;
            p = VectorAdd(p, VectorScale(VectorNormalize(VectorSubtract(first, p)), step));
            const Vector3Type a = VectorNormalize(VectorHorizontal(VectorSubtract(first, P0)));
            const Vector3Type b = VectorNormalize(VectorHorizontal(VectorSubtract(first, p)));
            if (VectorLength(VectorSubtract(a, b)) > PassingChord) {
                if (High() > 0) {
                    o.PreviousWayPoint = 0;
                    o.WayPointIndex = 1;
                    ReportPoint(1);
                    if (!Raise(ObjectEventWayPoint)) return false;
                    O().WayCollisionCheck = true;
                } else {
                    if (!EndWay(/*fromApproach=*/true)) return false;
                    if (O().WayPointIndex <= 0) p = P0;
                }
            }
        }
        if (Way() && O().WayPointIndex > 0 && O().WaySpeed > 0 && !RunCurve(p)) return false;
        if (Way() && O().WayPointIndex >= 0 && O().WaySpeed > 0) {
            MapObjectItemType& o = O();
            const float g = GetGroundHeight(p.x, p.z);
            o.Position = Vector3(p.x, g, p.z);
            o.HeightOffset = p.y - g;
            if (o.HeightOffset >= UndergroundLevel && E0 < UndergroundLevel && !Raise(ObjectEventOverground))
                return false;
            if (O().HeightOffset < UndergroundLevel && E0 >= UndergroundLevel && !Raise(ObjectEventUnderground))
                return false;
            if (Way()) Head(p);
        }
        return true;
    }

    // Along the curve by arc length; a used-up segment moves the object on to the next
    // point, and past the last point the way ends.
    bool RunCurve(Vector3Type& p) {
        MapObjectItemType& o = O();
        float old = o.SegmentPosition;
        o.SegmentDistance += o.WaySpeed * Dt;
        if (!SegmentParameter(*Way(), o.WayPointIndex - 1, o.SegmentDistance, o.SegmentPosition)) {
            old = 0;
            const float finished = Way()->Points[size_t(o.WayPointIndex - 1)].Lengths.back();
            const int32_t high = High();
            o.PreviousWayPoint = o.WayPointIndex;
            o.WayPointIndex += 1;
            ReportPoint(o.WayPointIndex);
            if (o.WayPointIndex > high) {
                if (!EndWay(/*fromApproach=*/false)) return false;
            } else {
                o.SegmentDistance -= finished;
                if (!SegmentParameter(*Way(), o.WayPointIndex - 1, o.SegmentDistance, o.SegmentPosition))
                    o.SegmentPosition = 0;  // the rest reaches past this segment too: its start
                if (!Raise(ObjectEventWayPoint)) return false;
                O().WayCollisionCheck = true;
            }
        }
        // The point is the one the distance gives; only then is the parameter held from going
        // back, so a parameter stored ahead of its distance waits there while the point
        // follows the distance.
        MapObjectItemType& n = O();
        const GroundWayType* w = Way();
        p = w && n.WayPointIndex > 0 ? WayCurvePoint(*w, n.WayPointIndex - 1, n.SegmentPosition) : n.Position;
        n.SegmentPosition = std::max(n.SegmentPosition, old);  // never back along a segment
        return true;
    }

    // The heading: toward the first point, turning at most OBJ_TURNSPEEDMAX a second; on
    // the curve, along the chord between the points half a segment behind and ahead.
    void Head(const Vector3Type& p) {
        MapObjectItemType& o = O();
        const GroundWayType& w = *Way();
        const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
        const bool level = !type || type->MoveMode == 0;
        const float offset = o.HeadingOffset * std::numbers::pi_v<float> / 180;
        if (o.WayPointIndex == 0) {
            const Vector3Type u = VectorNormalize(VectorRotateAxis(
                VectorNormalize(VectorHorizontal(VectorSubtract(w.Points[0].Position, p))), VerticalAxis, offset));
            Vector3Type d = TurnToward(o.Direction, u, SystemSettings.OBJ_TURNSPEEDMAX * Dt);
            if (level) d.y = 0;
            o.Direction = VectorNormalize(d);
            return;
        }
        const float t = o.SegmentPosition, span = WayHeadingSpan;
        const int32_t i = o.WayPointIndex - 1, high = High();
        const Vector3Type behind = t > span                ? WayCurvePoint(w, i, t - span)
                                   : o.WayPointIndex > 1   ? WayCurvePoint(w, i - 1, t + 1 - span)
                                                           : Centre(o);
        const Vector3Type ahead = t < 1 - span              ? WayCurvePoint(w, i, t + span)
                                  : o.WayPointIndex < high ? WayCurvePoint(w, i + 1, t - (1 - span))
                                                           : Centre(o);
        Vector3Type d = VectorSubtract(ahead, behind);
        if (level) d.y = 0;
        o.Direction = WayHeading(VectorNormalize(d), o.HeadingOffset);
    }

    // The way movers keep apart: the look-ahead and the contact test.
    bool Keep() {
        CheckWayCollisionAhead(Row());
        if (!Alive()) return false;
        if (O().WaySpeed > 0) CheckWayContact(Row());
        return Alive();
    }

    // Every mover: its frame's displacement, the near and far events, its cell and its sound.
    bool Tail() {
        MapObjectItemType& o = O();
        o.Motion = VectorSubtract(o.Position, P0);
        const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
        if (type) {
            const float scale = type->DistScaleMode == 1 ? o.Scale : 1.0f;  // at 0 nothing is near
            const float d0 = VectorDistance(PlayerPose.Position, P0) / scale;
            const float d1 = VectorDistance(PlayerPose.Position, o.Position) / scale;
            const float nearDist = type->EventNearDist, farDist = type->EventFarDist;
            if (d0 > nearDist && d1 <= nearDist && !Raise(ObjectEventNear)) return false;
            if (d0 <= farDist && d1 > farDist && !Raise(ObjectEventFar)) return false;
        }
        ReindexMapObject(Row());
        const MapObjectItemType& m = O();
        type = ObjectTypeRow(m.ObjectType);
        if (!type || m.WaySpeed < 0) return true;
        size_t sound = MoveSoundSlowingDown;
        if (m.WaySpeed == 0)
            sound = MoveSoundStanding;
        else if (m.WaySpeed <= m.WayTargetSpeed)
            sound = m.WaySpeed < AtSpeedShare * m.WayTargetSpeed ? MoveSoundSpeedingUp : MoveSoundAtSpeed;
        NoteSoundSource(type->MoveSounds[sound], m.Position);
        return true;
    }
};

}  // namespace

int32_t StepObjectOnWay(int32_t object, const Vector3Type& startPosition, float startHeight) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return -1;
    WayStep step(object, startPosition, startHeight);
    return step.Run();
}
