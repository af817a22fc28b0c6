/*
 * Forwards script events to four function pointers that stay null until they are set, so each
 * raise tests its pointer before calling through it. Placed-object events take the same path
 * through RaiseObjectScriptEvent, with the object's row followed across the handler.
 */
#include "world/UnitEventHooks.h"

#include "base/UnitGlobal_Map.h"
#include "base/UnitHandIn.h"
#include "base/UnitRowWatch.h"

TypeEventRunnerType CharacterEventRunner = nullptr, ObjectEventRunner = nullptr, ItemEventRunner = nullptr;
GlobalEventRunnerType GlobalEventRunner = nullptr;

void RaiseCharacterScriptEvent(int32_t characterRow, int32_t event, int32_t ownerIndex) {
    if (!CharacterEventRunner) UnsetHandInCalled("CharacterEventRunner");
    CharacterEventRunner(characterRow, event, ownerIndex);
}

void RaiseObjectScriptEvent(int32_t objectTypeRow, int32_t event, int32_t ownerIndex) {
    if (!ObjectEventRunner) UnsetHandInCalled("ObjectEventRunner");
    ObjectEventRunner(objectTypeRow, event, ownerIndex);
}

void RaiseItemScriptEvent(int32_t itemTypeRow, int32_t event, int32_t ownerIndex) {
    if (!ItemEventRunner) UnsetHandInCalled("ItemEventRunner");
    ItemEventRunner(itemTypeRow, event, ownerIndex);
}

void RaiseGlobalScriptEvent(int32_t event) {
    if (!GlobalEventRunner) UnsetHandInCalled("GlobalEventRunner");
    GlobalEventRunner(event);
}

int32_t RaisePlacedObjectEvent(int32_t object, int32_t event) {
    // No event is raised for a row that names no object, so the list index below stays in range.
    if (!MapObjectRow(object)) return -1;
    // Must start before the event: if the handler deletes row 3 while row 7 is followed, the
    // answer is 6.
    const WatchedObject followed(object);
    // The type row is passed by value, so the handler may change MapObjectList while it runs.
    RaiseObjectScriptEvent(MapObjectList[size_t(object)].ObjectType, event, object);
    return followed.Row();
}
