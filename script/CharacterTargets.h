// The words with which the character commands choose their characters, and the few steps
// several of them share. A name argument arrives trimmed and upper-cased.
//
// - a named character: the first CharacterList row of that name;
// - the same or MAIN: "MAIN" names the player's character;
// - every character of a name, in row order;
// - the first placement of a character: its lowest MapCharacterList row;
// - the owner character: only for a run whose owner is a placed character (a global run
//   counts as the player's placement), its row and the character it names.
// In a conversation the commands that accept it take "SELF" for the partner's character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "script/ScriptRunState.h"

CharacterItemType* CharacterRow(int32_t row);             // nullptr outside CharacterList
CharacterInstanceType* CharacterPlacement(int32_t row);   // nullptr outside MapCharacterList

// The named character; "MAIN" the player's when acceptMain; "SELF" the partner's character
// when acceptSelf and the run is a conversation's. -1 when nothing matches.
int32_t ChooseCharacter(const ScriptRun& run, std::string_view name, bool acceptMain, bool acceptSelf = false);
std::vector<int32_t> CharactersNamed(std::string_view name);  // every row of the name, in row order

struct OwnerCharacterType {
    int32_t Placement = -1;  // MapCharacterList row
    int32_t Character = -1;  // its CharacterList row
};
// The owner character; both -1 unless the run's owner is a placed character of a real row.
OwnerCharacterType OwnerCharacterOf(const ScriptRun& run);

// The pose a placement stands in: PlayerPose for the player's character, whose row does not
// carry the live pose; else the row's own. A row outside the table: PlayerPose.
const PoseStateType& PlacedPose(int32_t placement);

// The object of a type nearest to a point, a later row winning a tie (the placements of the
// player and of characters onto objects choose so), measured to the object's location, or
// to its Position alone when !raised; -1 when the type has no object.
int32_t NearestObjectLaterWins(int32_t type, const Vector3Type& from, bool raised);

// Turns the camera along the player's heading, 45 degrees down, and places it for the
// player's pose at once (the placements and the switch of the main character).
void AimCameraAtPlayer();
