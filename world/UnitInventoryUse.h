// Inventory item use: the one operation that uses a row of a character's inventory. The
// item's script has its say first ("EVENT_USE", or "EVENT_USEBACK" for a row in use, whose
// handler may answer with CANUSE through UseAllowed); then, by the item's class, a weapon,
// armour piece, shield or fishing rod is taken or put away, an outfit part is put on, or
// the item is shown large in the inventory screen.
//
// Taking an item sets only the fields its class names: a shield leaves a two-handed sword
// in hand and a sword leaves the rod in hand, though their rows lose the in-use mark. A row
// whose item a use puts out of hand always loses its mark (every bow row when the bow
// field is cleared, every row of the kind put away), so a marked row is one held: saved
// games keep the fields and take the marked rows again on load, and the equipment comes
// back as it was.
#pragma once

#include <cstdint>

#include "base/UnitActions.h"

constexpr uint8_t UseToggle = 0;       // takes an item not in use, puts away one in use
constexpr uint8_t UseTakeOnly = 1;     // an item in use stays
constexpr uint8_t UsePutAwayOnly = 2;  // an item not in use is not taken

constexpr uint8_t ItemClassShownLarge = 9;  // the inventory screen shows the item large

constexpr uint8_t LastWeaponClass = WeaponClassSniper;
// Shots a minute below or at 0 give no interval; such a weapon fires once a minute.
constexpr float NoFireRateInterval = 60.0f;

// How UseCharacterItem uses an item.
struct ItemUseType {
    bool Force = false;  // used even when its handler answers CANUSE 0
    uint8_t Mode = UseToggle;
    bool Holster = false;  // a weapon is taken without being drawn
};
// character: a CharacterList row; invRow: a row of its Inventory (out of range: nothing at
// all, not even the event).
void UseCharacterItem(int32_t character, int32_t invRow, const ItemUseType& how = {});

// After a saved game's load: the weapon in hand, whether it is drawn and its shot state are
// the saved ones; the values the item gives its holder (damage, shot interval, icon,
// ammunition item, sounds) are taken from the catalogue again, as taking it would, without
// the event, the pose or a fresh shot state. With no weapon in hand the character has
// none of them and nothing drawn.
void RestoreHeldWeapon(int32_t character);
