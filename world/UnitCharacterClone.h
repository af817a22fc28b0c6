// Character clones: the script command ADD_CHARACTER copies a placed character whole, as a
// new character standing where its template stands. One template and key make one clone.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t CloneIdBase = 100;  // a clone without an id of its own gets its row + 100
constexpr int32_t ClonedScriptedAction = 9;

// Appends a copy of the first character with the id templateId, with its own copy of every
// list, and a placement of it on the template's first placement (cell and whole pose);
// MapCharacterCells is rebuilt. newId < 0 takes the new row + CloneIdBase; an empty or
// blank name takes the id's decimal text. Nothing happens when no character has the id,
// when it is not placed, or when a clone of that template and key exists. Returns the new
// CharacterList row, -1 when nothing was added.
int32_t AddCharacterClone(int32_t templateId, int32_t cloneKey, int32_t newId, const std::string& name);
