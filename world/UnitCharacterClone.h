// Character clones: the script command ADD_CHARACTER copies a placed character whole, as a
// new character standing where its template stands. One template and key make one clone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"

constexpr int32_t CloneIdBase = 100;  // a clone without an id of its own gets its row + 100
constexpr int32_t ClonedScriptedAction = 9;

// Appends a copy of the first character with the id templateId, with its own copy of every
// list, and a placement of it on the template's first placement (cell and whole pose);
// MapCharacterCells is rebuilt. newId < 0 takes the new row + CloneIdBase; an empty or
// blank name takes the id's decimal text. Nothing happens when no character has the id,
// when it is not placed, or when a clone of that template and key exists. Returns the new
// CharacterList row, -1 when nothing was added.
int32_t AddCharacterClone(int32_t templateId, int32_t cloneKey, int32_t newId, const std::string& name);

// The character record of a clone of `from` that would stand in row `row` of `rows`: every
// field copied, its id, name, template and key its own, and the clone's start state. The
// world loader makes a saved game's clones again with it.
CharacterItemType MakeCharacterClone(const CharacterItemType& from, int32_t row, int32_t templateId,
                                     int32_t cloneKey, int32_t newId, const std::string& name);

// The rows a program start gives CharacterList: those before the first clone.
int32_t CatalogueCharacterCount(const std::vector<CharacterItemType>& rows);
