// Event entry points: the engine raises events into the scripts of character, object
// and item types and into the global script. Each runs the owner's handler at once, in
// the caller's step, and does nothing when there is no handler.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitGlobal_Script.h"

// The event rows (CharacterEventNear, ...) are the data model's (base/UnitGlobal_Script.h).

extern const char* const CharacterEventNames[13];  // row 0 unused
extern const char* const ObjectEventNames[31];
extern const char* const ItemEventNames[12];
extern const char* const GlobalEventNames[21];

// Owner kind 1; the event is a row of CharacterEventNames.
void RunCharacterEvent(int32_t characterRow, int32_t event, int32_t ownerIndex);
// Owner kind 3; ownerIndex is the MapObjectList row.
void RunObjectEvent(int32_t objectTypeRow, int32_t event, int32_t ownerIndex);
// Owner kind 4. A handler may run CANUSE, which sets UseAllowed.
void RunItemEvent(int32_t itemTypeRow, int32_t event, int32_t ownerIndex);
// The global script ("Global"), owner kind 0 and owner -1; only while ProgramMode is 17.
void RunGlobalEvent(int32_t event);
// Runs one command line that belongs to no script (a quest entry's command) for an owner,
// as a script of that one line with no variables of its own; the line is run as it is
// written, its command word looked up by name.
void RunCommandLine(const std::string& text, uint8_t ownerKind, int32_t ownerIndex);
// The global script's handler of a newly pressed key (codes 0 to 999), only while
// ProgramMode is 17 and the key is not typing text into the script menu; when it runs, the
// key's KeyDownTable mark is cleared first, so a held key's repeats run it again.
void KeyPressEvent(int32_t keyCode);

// The answers of the pick-up and use handlers (UseAllowed, CanGet) are the data model's; the
// reset below clears them.

// Every raise of the four Run...Event entry points, as an event observer sees it. The
// observer is called first, before the entry point decides whether a handler runs (the
// game mode, the handler's existence), so tests can record what the engine raised and,
// as an item's use handler would, answer with UseAllowed.
struct RaisedEventType {
    uint8_t OwnerKind = 0;  // 0 global, 1 character, 3 object, 4 item
    int32_t TypeRow = -1;   // CharacterList, GroundObjectList or GroundItemList row; -1 for the global script
    int32_t Event = 0;      // row of that owner kind's event names
    int32_t OwnerIndex = -1;
};
using EventObserver = void (*)(const RaisedEventType& event);
void SetEventObserver(EventObserver observer);           // nullptr: none
void NotifyEventObserver(const RaisedEventType& event);  // called by the entry points

void ResetEvents();  // no observer, UseAllowed and CanGet off

// The first equipped weapon item of the class in the player's hand raises its EVENT_SHOW
// (show) or EVENT_HIDE, as the player's character.
void RaiseWeaponItemEvent(bool show);
// The same, and then the player's animation restarts.
void ShowWeaponItem(bool show);
