// State of the per-frame updates that the loaders reset; the updates themselves live in
// their own units (the player, characters, objects, animals, proximity, ambient sound).
#include "game/UnitGameUpdate.h"

bool UnderwaterSoundPlaying = false;
