// The resets of the program groups, and the one that runs every group's.
//
// Each group's own reset is declared with it: ResetWorldTables (map), ResetCatalogues,
// ResetScriptTables and ResetSystemSettings (settings); the program groups' are here.
// core/UnitResetAll.h puts every unit's state back, the data model's through these.
#pragma once

void ResetTickAndMenuState();  // the player's character, the tick's switches, menus, the save names
void ResetGlobals();           // flags, input, timing, folders, slots, messages, menus and the above
void ResetGlobalState();  // all of the above, the player's groups and the settings group: the program-start state
