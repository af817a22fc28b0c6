// How the object commands choose an object type and the placed objects they act on. Every
// object command family reads its type and its objects through these, so a name, an Id, an
// owner variable, "first", "nearest" and "the owner object" mean the same thing everywhere.
//
// - A type name: the first GroundObjectList row whose name, upper-cased, equals the argument.
// - A type reference: a type name; else, when no row has that name, the Id the argument
//   gives when it is wholly an integer, else the Value of the owner variable of that name
//   rounded by RoundFloat; then the first row with that Id (TypeNumber). A negative Id, or a
//   name that is neither a type, an integer nor an owner variable, gives no type (-1).
// - The first object of a type: its lowest MapObjectList row.
// - The nearest object of a type: the smallest three-dimensional distance from a point to
//   the object's location (Position raised by HeightOffset), over the rows in order; only a
//   strictly nearer row replaces the one kept, so the lower row wins a tie. A "_NEAR" command
//   acts only when that distance is strictly less than its distance argument.
// - The owner object: the run's owner when it is a placed object whose row exists; a run
//   without an owner acts as the player's character and so has no owner object.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/UnitMath.h"
#include "script/ScriptRun.h"

// Types (-1: none).
int32_t ArgObjectType(const ScriptRun& run, int32_t n);  // argument n as a type name
int32_t ArgObjectTypeRef(ScriptRun& run, int32_t n);     // argument n as a type reference
int32_t ObjectTypeRef(ScriptRun& run, std::string_view text);  // the same for any (upper-cased) text

// Objects (-1: none).
Vector3Type ObjectLocation(int32_t row);  // Position with HeightOffset added to y; a bad row: origin
int32_t FirstObjectOfType(int32_t type);
struct NearestObjectType {
    int32_t Row = -1;    // -1 when the type has no object
    float Distance = 0;  // from the point to the row's location
};
NearestObjectType NearestObjectOfType(int32_t type, const Vector3Type& from);
// The nearest object of the type when it lies strictly nearer than `within`, else -1.
int32_t NearObjectOfType(int32_t type, const Vector3Type& from, float within);
int32_t OwnerObjectRow(const ScriptRun& run);  // the run's owner object row, -1 when it has none
