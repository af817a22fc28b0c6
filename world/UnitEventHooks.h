// How the units below the scripts raise script events. The entry points live in
// script/UnitEvents.h, above every unit that raises an event (the world's shots, movers,
// day clock and item use; the start-up loader), so program start hands them in here
// (HandInUnitHooks, core/UnitHooks.h). Raising an event through one still null ends the
// program with its name (base/UnitHandIn.h).
#pragma once

#include <cstdint>

// RunCharacterEvent, RunObjectEvent, RunItemEvent: a type row, an event row and the owner.
using TypeEventRunnerType = void (*)(int32_t typeRow, int32_t event, int32_t ownerIndex);
using GlobalEventRunnerType = void (*)(int32_t event);  // RunGlobalEvent
extern TypeEventRunnerType CharacterEventRunner, ObjectEventRunner, ItemEventRunner;
extern GlobalEventRunnerType GlobalEventRunner;

// Raise through the runners above, with the entry points' arguments.
void RaiseCharacterScriptEvent(int32_t characterRow, int32_t event, int32_t ownerIndex);
void RaiseObjectScriptEvent(int32_t objectTypeRow, int32_t event, int32_t ownerIndex);
void RaiseItemScriptEvent(int32_t itemTypeRow, int32_t event, int32_t ownerIndex);
void RaiseGlobalScriptEvent(int32_t event);

// Raises `event` on the placed object at row `object` (its type's handler, the object the
// owner) and answers the object's row after the handler; -1 when the row names no object or
// the object is gone. The handler may delete the object, or a row before it (the object moves
// up a row and `object` then names the next one), or load another world.
int32_t RaisePlacedObjectEvent(int32_t object, int32_t event);
