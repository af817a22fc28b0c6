// Event entry points: the engine raises events into the scripts of character, object
// and item types and into the global script. Each runs the owner's handler at once, in
// the caller's step, and does nothing when there is no handler.
#pragma once

#include <cstdint>
#include <string>

// Character events (rows of CharacterEventNames).
constexpr int32_t CharacterEventNear = 1, CharacterEventNearH = 2, CharacterEventZone = 3,
                  CharacterEventFar = 4, CharacterEventWayEnd = 5, CharacterEventWayPoint = 6,
                  CharacterEventCollision = 7, CharacterEventDone = 8, CharacterEventReset = 9,
                  CharacterEventHit = 10, CharacterEventDead = 11, CharacterEventAttack = 12;
// Object events (rows of ObjectEventNames).
constexpr int32_t ObjectEventUseClick = 1, ObjectEventUseExecute = 2, ObjectEventUse = 3,
                  ObjectEventUseBack = 4, ObjectEventWayEnd = 5, ObjectEventWayPoint = 6,
                  ObjectEventWayStart = 7, ObjectEventWayStop = 8, ObjectEventWayCollision = 9,
                  ObjectEventWayContact = 10, ObjectEventNear = 11, ObjectEventNearH = 12,
                  ObjectEventZone = 13, ObjectEventFar = 14, ObjectEventHit = 15, ObjectEventCrash = 16,
                  ObjectEventThrowBegin = 17, ObjectEventThrowEnd = 18, ObjectEventThrowHit = 19,
                  ObjectEventMenuOver = 20, ObjectEventMenuClick = 21, ObjectEventStrategyOver = 22,
                  ObjectEventStrategyClick = 23, ObjectEventStrategyDblClick = 24, ObjectEventChange = 25,
                  ObjectEventAdd = 26, ObjectEventDelete = 27, ObjectEventLink = 28,
                  ObjectEventUnderground = 29, ObjectEventOverground = 30;
// Item events (rows of ItemEventNames).
constexpr int32_t ItemEventGet = 1, ItemEventPut = 2, ItemEventGive = 3, ItemEventUse = 4,
                  ItemEventUseBack = 5, ItemEventShow = 6, ItemEventHide = 7, ItemEventNear = 8,
                  ItemEventNearH = 9, ItemEventZone = 10, ItemEventFar = 11;
// Global events (rows of GlobalEventNames).
constexpr int32_t GlobalEventGet = 1, GlobalEventNew = 2, GlobalEventTimer = 3, GlobalEventSwitch = 4,
                  GlobalEventFree = 5, GlobalEventDeepWater = 6, GlobalEventHighGround = 7,
                  GlobalEventOverGround = 8, GlobalEventNotOverGround = 9, GlobalEventMenuOn = 10,
                  GlobalEventMenuOff = 11, GlobalEventGameLoaded = 12, GlobalEventGameSaved = 13,
                  GlobalEventTopsSaved = 14, GlobalEventWeaponGet = 15, GlobalEventWeaponPut = 16,
                  GlobalEventStrategyNotOverObject = 17, GlobalEventInputChange = 18,
                  GlobalEventInputReturn = 19, GlobalEventInputEscape = 20;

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

// The answers of the pick-up and use handlers: the player controller sets them true before
// it raises the events and goes on only while they stay true; CANGET and CANUSE set them.
extern bool UseAllowed;
extern bool CanGet;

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
