// The carry-over from one map to the next: global variables into ExportedScriptVars, the
// quest list into ExportedQuests and characters into ExportedCharacters, and back. The
// stores live for the whole program (base/UnitGlobal_Catalogues.h); loads leave them alone.
//
// A character is carried in four groups of fields, each a table of fields below:
// - state (mask bit 0): the way and its point, what it stands on and has overhead, the
//   description, visibility and switch, the flight and ladder, the AI words, the face
//   timers and the link to a map object;
// - equipment (mask bit 1): the weapons, the armour of every slot, the inventory, the drawn
//   weapon with its shot words and sounds;
// - statistics (mask bit 2): the 122 words from Health to the last of Skills;
// - always: the script variables and the starting items of its script header.
// Everything else of the record (name, ids, meshes, textures, script lines, sizes, speeds,
// event lines) stays where it is.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/UnitGlobal_Catalogues.h"

constexpr int32_t CarryState = 1, CarryEquipment = 2, CarryStatistics = 4;

// The first global variable of that name (exact) into the first exported entry of that name,
// appended when there is none; nothing without the global.
void ExportScriptVar(std::string_view name);
// Back: nothing unless both exist.
void ImportScriptVar(std::string_view name);
void ExportQuests();  // ExportedQuests := a copy of QuestList
// Row by row, by position: each quest row the export also has takes its name, group, title
// and listed flag, and each information entry both have takes the exported one. The lengths
// of QuestList and of its information lists do not change.
void ImportQuests();

// Copies every group of CharacterList row `character` into the ExportedCharacters row named
// `name` (upper case), appended when there is none. A row outside the list: nothing.
void ExportCharacter(int32_t character, std::string_view name);
// Copies the groups of `mask` from the exported row `name` into CharacterList row
// `character`; with mask exactly 2 and an item name only that item's inventory rows are added
// to the character's. The exported record may come from another map: what it names that the
// present tables lack (ways, map objects, weapons, armour, item types) becomes -1, and
// inventory and starting-item rows of item types that do not exist are dropped.
void ImportCharacter(int32_t character, std::string_view name, int32_t mask, std::string_view itemName);
