// State of the per-frame updates that the loaders reset. The updates themselves are not
// built yet (game/pending.cpp).
#include "game/UnitGameUpdate.h"

bool UnderwaterSoundPlaying = false;
