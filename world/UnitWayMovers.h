// Way mover collisions: map objects travelling along ways must not drive through each
// other. The look-ahead brakes a mover that would run into another on its path; the
// contact test stops a mover that touches another. Both report the other mover in the
// first two variables of the mover's object type (its type number, then the dot product
// of the two directions) and raise the way events on it.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

constexpr float WayLookAhead = 12.0f;
constexpr float WayPointMatch = 1.0f;
constexpr float WayBrakeAcceleration = 10.0f, WayBrakeSpeed = 1.0f;
constexpr float WayStopAcceleration = 100.0f;
constexpr float WayContactDistance = 1.0f;

// Looks ahead along mover `index`'s way; only while its WayCollisionCheck is armed and it
// is under way. A reported collision disarms the check.
void CheckWayCollisionAhead(int32_t index);
// Stops mover `index` when it touches another mover ahead of it; only while it is under way.
// The first such mover in ActiveObjectList's order is the one reported. Only the movers
// filed in the cells within reach are looked at: the reach of the farthest-reaching active
// row is kept until a script runs, a row or an object is added or removed, an object
// changes type in place (NoteObjectTypeChange), a world is loaded or ForgetWayMoverReach
// is called (the object update calls it every frame, as the movers turn).
void CheckWayContact(int32_t index);
void ForgetWayMoverReach();
// Whether following the link chain (LinkKind 3) from either object reaches the other.
bool WayMoversLinked(int32_t a, int32_t b);

// ---- The curve of a way --------------------------------------------------------------

struct GroundWayType;
// The point at parameter t of the cubic Bezier curve of segment `segment` (from point
// segment to point segment + 1, through the first's out handle and the second's in handle).
// The caller passes a segment of the way; any other gives (0, 0, 0).
Vector3Type WayCurvePoint(const GroundWayType& way, int32_t segment, float t);

// ---- Starting and switching a mover ---------------------------------------------------

// The heading of a mover along its way: its direction turned by headingOffset degrees about
// (d x (0, 1, 0)) x d, with d the direction normalised, then normalised.
Vector3Type WayHeading(const Vector3Type& direction, float headingOffset);
// Whether a curve sample lies behind a mover at `location` as seen along `heading`.
bool SampleBehind(const Vector3Type& location, const Vector3Type& sample, const Vector3Type& heading);

// Where a mover starts: a WayList row (-1 none) and the point it heads for.
struct WayStartType {
    int32_t Way = -1;
    int32_t Point = 0;
};
// The way point nearest to `from` over every way (way -1) or the one way, each way's last
// point left out; the first in list order on a tie. A named way without such a point gives
// its point 0; no way at all gives Way -1.
WayStartType NearestWayPoint(const Vector3Type& from, int32_t way);
// The curve sample nearest to `location` among those behind it along `heading`, over the
// forward ways (0 to ForwardWayHigh) or the one way; the mover heads for the point after
// the sample's segment. The first wins a tie. A named way without such a sample gives its
// point 0; none over the forward ways gives Way -1.
WayStartType NearestSampleBehind(const Vector3Type& location, const Vector3Type& heading, int32_t way);

// Writes a value where a mover's binding points: array below 0 names a GlobalVars row by
// `slot`, else slot is a cell of the GlobalArrays row `array`. A slot below 0, or a row or
// cell that does not exist, receives nothing.
void WriteWayBinding(int32_t array, int32_t slot, float value);
