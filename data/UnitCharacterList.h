// The character list: "CharacterList.dat" turned into CharacterList rows, each catalogue
// id resolved to a row of the character catalogues, the live state at its start values
// and the starting equipment in the inventory. The last step of loading phase 60; the
// script loader then adds each type's script and header values.
#pragma once

#include <string>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"

// Empties CharacterList and ExportedCharacters and reads the file (a missing file throws).
// An empty file gives the one row "Noname", so the list is never empty. Resets the
// player's pose and fishing state after.
void LoadCharacterList();
void DecodeCharacterList(const std::vector<std::string>& lines);  // the same on lines already read

// The start values of a row's live state (the face timers draw from FrameRandom).
void StartCharacterState(CharacterItemType& character);
