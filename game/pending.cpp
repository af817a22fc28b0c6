// Placeholders for the game-update services that the engine core and the player
// controller already call. Each entry does the least its callers rely on and is deleted
// when the real unit lands; nothing may depend on what a placeholder does beyond that.
// The state they work on is defined by the units that own it.
#include "base/UnitGlobal.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitVehicle.h"

// Placeholder: no vehicle carries the player; the on-foot ground steps run.
bool DriveVehicles(float&) { return false; }
