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

#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"
#include "script/ScriptRunState.h"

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
// The same measured to each object's Position as stored, its HeightOffset left out (the
// conversation forms of some "_NEAR" commands).
NearestObjectType NearestObjectOfTypeByBase(int32_t type, const Vector3Type& from);
// The nearest object of the type when it lies strictly nearer than `within`, else -1.
int32_t NearObjectOfType(int32_t type, const Vector3Type& from, float within);
int32_t OwnerObjectRow(const ScriptRun& run);  // the run's owner object row, -1 when it has none
// Where a command's distances are measured from: the owner position the run started with;
// in a conversation, where the partner stands when the command runs.
Vector3Type ChoiceCentre(const ScriptRun& run);

// The first model of a type (its main model, whose animations the objects play), -1 when
// the type has no model or names none that is loaded: nothing reads past its Models.
int32_t FirstModelOf(int32_t type);
// Choices among the objects of a type in a given state (a null test: every object).
using ObjectTest = bool (*)(const MapObjectItemType& object);
int32_t FirstObjectOfTypeWhere(int32_t type, ObjectTest qualifies);
NearestObjectType NearestObjectOfTypeWhere(int32_t type, const Vector3Type& from, ObjectTest qualifies);
// The nearest object of a type, a later row winning a tie: the best distance starts at
// `within` and a qualifying object replaces the best when its distance is at most that, so
// nothing farther than `within` is chosen (the link commands pass no bound).
NearestObjectType NearestObjectOfTypeLastOnTie(int32_t type, const Vector3Type& from, float within,
                                               ObjectTest qualifies);
