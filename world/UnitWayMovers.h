// Way mover collisions: map objects travelling along ways must not drive through each
// other. The look-ahead brakes a mover that would run into another on its path; the
// contact test stops a mover that touches another. Both report the other mover in the
// first two variables of the mover's object type (its type number, then the dot product
// of the two directions) and raise the way events on it.
#pragma once

#include <cstdint>

constexpr float WayLookAhead = 12.0f;
constexpr float WayPointMatch = 1.0f;
constexpr float WayBrakeAcceleration = 10.0f, WayBrakeSpeed = 1.0f;
constexpr float WayStopAcceleration = 100.0f;
constexpr float WayContactDistance = 1.0f;

// Looks ahead along mover `index`'s way; only while its WayCollisionCheck is armed and it
// is under way. A reported collision disarms the check.
void CheckWayCollisionAhead(int32_t index);
// Stops mover `index` when it touches another mover ahead of it; only while it is under way.
void CheckWayContact(int32_t index);
// Whether following the link chain (LinkKind 3) from either object reaches the other.
bool WayMoversLinked(int32_t a, int32_t b);
