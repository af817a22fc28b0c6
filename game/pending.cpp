// Placeholders for the game-update services that the engine core already calls. Each
// entry does the least its callers rely on and is deleted when the real unit lands;
// nothing may depend on what a placeholder does beyond that. The player state they work
// on is defined in UnitPlayer.cpp.
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer.h"

// Placeholder: the player stands still.
void UpdatePlayer(float) {}

// Placeholders: nothing moves.
void UpdateObjects() {}
void UpdateAnimals() {}
void UpdateCharacters() {}
